#!/usr/bin/env bash
# Starts or stops a private CUPS scheduler with one PDF printer, for the print tests.
#   cups-server.sh start DIR   prints the scheduler's address for CUPS_SERVER (127.0.0.1:PORT)
#   cups-server.sh stop DIR
# Everything lives in DIR: the scheduler's settings, queue, logs and its socket DIR/cups.sock. It
# listens on loopback only, on a free port, and neither browses nor shares. Its one printer, QX_PDF,
# is the cups-pdf backend: each finished job becomes a PDF file in DIR/out.
# Root only: the backend runs as root, and it reads its settings from /etc/cups alone (a file
# named after the queue's device, removed again by stop).
set -euo pipefail
action=$1 dir=$2
[ "$(id -u)" -eq 0 ] || { echo "cups-server.sh must run as root (the cups-pdf backend does)" >&2; exit 1; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
name=qx$(printf '%s' "$dir" | cksum | cut -d' ' -f1)
backend_conf=/etc/cups/cups-pdf-$name.conf
socket=$dir/cups.sock
pidfile=$dir/cupsd.pid

running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

write_settings() {
  local port=$1
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
StateDir $dir/state
CacheDir $dir/cache
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
User lp
Group lp
SystemGroup root
FileDevice No
CreateSelfSignedCerts no
EOF
  cat >"$dir/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $socket
FatalErrors config listen
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel info
MaxLogSize 0
PreserveJobHistory No
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow 127.0.0.1
  Allow @LOCAL
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$backend_conf" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/cups-pdf
Log $dir/log
Grp root
UserUMask 0022
EOF
}

# The backend's own printer description, made two-sided as an office printer is, so that the
# printer dialog offers duplex and the scheduler keeps the sides a job asks for.
write_ppd() {
  cat /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd - >"$dir/QX_PDF.ppd" <<'EOF'
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
EOF
}

start_on() {
  local port=$1
  write_settings "$port"
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >>"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 1 100); do
    running || return 1
    if lpstat -h "$socket" -r 2>/dev/null | grep -q "is running"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

case $action in
start)
  chmod 755 "$dir"
  mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/state" "$dir/cache" "$dir/log" "$dir/out" "$dir/cups-pdf"
  chmod 1777 "$dir/spool/tmp"
  for attempt in $(seq 1 20); do
    port=$(( 20000 + (RANDOM * 7 + attempt) % 40000 ))
    if start_on "$port"; then
      write_ppd
      # pdftocairo keeps the text of the pages readable through the PostScript the backend takes.
      if ! lpadmin -h "$socket" -p QX_PDF -E -v "cups-pdf:/$name" -P "$dir/QX_PDF.ppd" \
             -o pdftops-renderer-default=pdftocairo >"$dir/log/lpadmin.out" 2>&1; then
        echo "could not add the printer QX_PDF; see $dir/log/lpadmin.out" >&2
        exit 1
      fi
      echo "127.0.0.1:$port"
      exit 0
    fi
    running && kill "$(cat "$pidfile")"
    rm -f "$pidfile"
  done
  echo "could not start cupsd; see $dir/log/error_log" >&2
  exit 1 ;;
stop)
  if running; then
    pid=$(cat "$pidfile")
    kill "$pid"
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$pidfile" "$backend_conf" ;;
*)
  echo "usage: cups-server.sh start DIR | stop DIR" >&2
  exit 2 ;;
esac

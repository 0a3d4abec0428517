#!/usr/bin/env bash
# Installs the Debian 12 packages the program and its tests need; only what is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc unixodbc odbc-postgresql
  libsqlite3-dev libpq-dev libgsf-1-dev libfreexl-dev libharfbuzz-dev
  qt6-translations-l10n
  postgresql poppler-utils openssl
  cups cups-client cups-ipp-utils printer-driver-cups-pdf ghostscript
  clang libclang-rt-14-dev
  fonts-arphic-ukai fonts-arphic-uming fonts-hanazono fonts-noto-cjk fonts-symbola fontconfig
  xvfb xauth xdotool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

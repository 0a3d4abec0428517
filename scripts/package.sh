#!/usr/bin/env bash
# Builds the Debian package qm305 from the tracked files of this tree (nothing of an earlier build
# goes in) and prints the package's path as its last line. Installs what building needs, from
# debian/control's Build-Depends, as root or through sudo, like the other scripts.
# QX_PACKAGE_DIR chooses where the package goes (default build-deb/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${QX_PACKAGE_DIR:-$root/build-deb}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
missing_tools=()
for tool in git dpkg-buildpackage; do
  command -v "$tool" >/dev/null || missing_tools+=("$tool")
done
if [ ${#missing_tools[@]} -gt 0 ] || ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends git dpkg-dev
  "${sudo_cmd[@]}" apt-get build-dep -y -q --no-install-recommends "$root"
fi

# The project's one version number is the CMake project's; the changelog entry is made from it.
version=$(sed -n 's/^project(QM305 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
maintainer=$(sed -n 's/^Maintainer: //p' debian/control)

work=$(mktemp -d /tmp/qm305-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
src="$work/qm305-$version"
mkdir -p "$src"
git -C "$root" ls-files -z | tar -C "$root" --null -T - -cf - | tar -C "$src" -xf -
cat >"$src/debian/changelog" <<CHANGELOG
qm305 ($version) unstable; urgency=medium

  * QM305 $version.

 -- $maintainer  $(date -R -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)")
CHANGELOG

(cd "$src" && dpkg-buildpackage -b -us -uc) >&2
mkdir -p "$out"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="qm305_${version}_${arch}.deb"
cp "$work/$deb" "$out/"
for extra in "$work"/qm305-dbgsym_"${version}"_"${arch}".*deb; do
  [ -e "$extra" ] && cp "$extra" "$out/"
done
echo "$out/$deb"

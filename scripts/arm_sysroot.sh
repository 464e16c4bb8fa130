#!/usr/bin/env bash
# arm_sysroot.sh FOLDER
#
# Makes FOLDER a sysroot for the 32-bit ARM build: the Debian 12 armhf packages of the group [armhf] of packages.txt
# and everything they depend on, unpacked into it. apt works in state and cache folders of its own beside it, so the
# host's package database is never read or written; apt's own settings (its sources and proxy) are the host's. The
# sysroot is made again only when the list changes.
set -euo pipefail
source "$(dirname "$0")/common.sh"

sysroot=$(realpath -m "$1")
work=$sysroot.apt
wanted=$(packages armhf | sort)
stamp=$sysroot/.packages
if [[ -f $stamp && $(cat "$stamp") == "$wanted" ]]; then
    exit 0
fi

echo "Making the armhf sysroot in $sysroot" >&2
rm -rf "$sysroot" "$work"
mkdir -p "$work/state/lists/partial" "$work/cache/archives/partial" "$sysroot"
touch "$work/state/status"
apt_options=(
    -o APT::Architecture=armhf
    -o APT::Architectures::=armhf
    -o Dir::State="$work/state"
    -o Dir::State::status="$work/state/status"
    -o Dir::Cache="$work/cache"
    -o Debug::NoLocking=true
    -o APT::Install-Recommends=false
    -o APT::Sandbox::User="$(id -un)"
)
apt-get "${apt_options[@]}" -qq update >&2
# shellcheck disable=SC2086 # one package a word
apt-get "${apt_options[@]}" -qq -y --download-only install $wanted >&2

for deb in "$work"/cache/archives/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
done
# Links that name an absolute path point into the sysroot instead, as they would on the device.
while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    [[ $target == /* ]] && ln -sfnr "$sysroot$target" "$link"
done < <(find "$sysroot" -type l -print0)
rm -rf "$work"
echo "$wanted" >"$stamp"

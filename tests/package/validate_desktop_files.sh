#!/usr/bin/env bash
# The desktop entries (menu and log-in start), metainfo and icon of the default brand and of a
# tenant brand pass Debian's validators.
#   validate_desktop_files.sh DESKTOP_FILES_TOOL VERSION DEFAULT_MANIFEST TENANT_MANIFEST
set -euo pipefail
tool=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for manifest in "$3" "$4"; do
  out=$work/$RANDOM
  # A path with a space and a percent sign exercises the Exec quoting rules.
  "$tool" --manifest="$manifest" --version="$version" --out="$out" \
    --autostart-exec="/home/user/My Apps/100%/tarnwick-box"
  . "$out/identity.env"
  echo "== $APP_ID"
  for entry in "$out/$APP_ID.desktop" "$out/$APP_ID.autostart.desktop"; do
    desktop-file-validate "$entry" || status=1
  done
  appstream-util validate-relax --nonet "$out/$APP_ID.metainfo.xml" || status=1
  rsvg-convert -w 48 -h 48 -o "$out/icon.png" "$out/$APP_ID.svg" || status=1
  grep -qx "Exec=\"/home/user/My Apps/100%%/tarnwick-box\"" "$out/$APP_ID.autostart.desktop" ||
    { echo "autostart Exec is not quoted as expected" >&2; status=1; }
done
exit $status

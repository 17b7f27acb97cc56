#!/usr/bin/env bash
# Builds the Debian package of one brand's build.
#
#   scripts/build-deb.sh EXECUTABLE DESKTOP_FILES_TOOL MANIFEST VERSION OUT_DIR [COMPRESSION]
#
# MANIFEST is the brand manifest the executable was built with ("" = the default brand); the
# package name, desktop entry, icon and metainfo follow from it. Depends is computed from the
# libraries the executable links (dpkg-shlibdeps). Prints the path of the .deb it wrote.
set -euo pipefail

executable=$1 tool=$2 manifest=$3 version=$4 out=$5 compression=${6:-xz}

mkdir -p "$out"
work=$(mktemp -d "$out/.deb-work.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$tool" --manifest="$manifest" --version="$version" --out="$work/meta"
# shellcheck source=/dev/null
. "$work/meta/identity.env"
arch=$(dpkg --print-architecture)
root=$work/root
lib=$root/usr/lib/$APP_ID
doc=$root/usr/share/doc/$APP_ID
umask 022
mkdir -p "$lib" "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/metainfo" \
  "$root/usr/share/man/man1" "$doc"

# The program: stripped like dh_strip does; the launcher on PATH is a link to it so that the
# running program still finds itself (and its package marker) in its own folder.
strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  -o "$lib/$APP_ID" "$executable"
chmod 0755 "$lib/$APP_ID"
# Tells the self-update that the package manager owns this install.
printf 'deb\n' > "$lib/package-type"
ln -s "../lib/$APP_ID/$APP_ID" "$root/usr/bin/$APP_ID"

cp "$work/meta/$APP_ID.desktop" "$root/usr/share/applications/"
cp "$work/meta/$APP_ID.metainfo.xml" "$root/usr/share/metainfo/$COMPONENT_ID.metainfo.xml"
icons=$root/usr/share/icons/hicolor
mkdir -p "$icons/scalable/apps"
cp "$work/meta/$APP_ID.svg" "$icons/scalable/apps/"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$icons/${size}x$size/apps"
  rsvg-convert -w "$size" -h "$size" -o "$icons/${size}x$size/apps/$APP_ID.png" "$work/meta/$APP_ID.svg"
done

# Troff reads a backslash or a leading dot as markup: the name is written without them.
plain_name=$(printf '%s' "$NAME_EN" | tr -d '\\' | sed "s/^[.']*//")
gzip -9n > "$root/usr/share/man/man1/$APP_ID.1.gz" <<MAN
.TH ${APP_ID^^} 1 "" "$version" "$plain_name"
.SH NAME
$APP_ID \\- desktop workstation for export trade
.SH SYNOPSIS
.B $APP_ID
.RB [ \\-\\-serve " [" \\-\\-port=\\fIN\\fR ]]
.SH DESCRIPTION
Opens the main window. With
.B \\-\\-serve
it serves the interface on 127.0.0.1 only and prints the address to open in a browser.
.SH FILES
.TP
.I ~/.config/TarnwickBox/
the records: databases, product files and window state.
Removing the package leaves them in place.
MAN
cat > "$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: $APP_ID
Source: https://tarnwickbox.com/

Files: *
Copyright: $(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y) Tarnwick Box
License: proprietary
 All rights reserved. Distributed to licensed users only.
COPYRIGHT
{
  printf '%s (%s) unstable; urgency=medium\n\n' "$APP_ID" "$version"
  printf '  * Release %s.\n\n' "$version"
  printf ' -- Tarnwick Box Packaging <packages@tarnwickbox.com>  %s\n' \
    "$(date -R -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}")"
} | gzip -9n > "$doc/changelog.gz"

# dpkg-shlibdeps wants a source tree's debian/control; an empty one will do.
mkdir -p "$work/shlibs/debian"
: > "$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$lib/$APP_ID" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
cat > "$root/DEBIAN/control" <<EOF
Package: $APP_ID
Version: $version
Architecture: $arch
Maintainer: Tarnwick Box Packaging <packages@tarnwickbox.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: misc
Priority: optional
Homepage: https://tarnwickbox.com/
Description: $NAME_EN, a desktop workstation for export trade
 A desktop workstation for small export-trade businesses: a customer book
 with follow-ups, a product library with photos and files, orders, and
 quotations, invoices, contracts and packing lists exported as PDF or Excel.
 .
 All records stay on this computer, in the user's own configuration folder.
EOF
find "$root" -type d -exec chmod 0755 {} +

deb=$out/${APP_ID}_${version}_$arch.deb
dpkg-deb --root-owner-group -Z"$compression" --build "$root" "$deb" >/dev/null
echo "$deb"

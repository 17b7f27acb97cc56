#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages, then the interface's npm
# packages. Idempotent and quick when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev nlohmann-json3-dev
  libre2-dev libsodium-dev libmicrohttpd-dev libcpp-httplib-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libexif-dev libpng-dev libgif-dev libarchive-dev libpq-dev postgresql libsecret-1-dev zip unzip
  fonts-noto-cjk xvfb xauth x11-utils xdotool xclip openbox imagemagick webkit2gtk-driver chromium
  poppler-utils python3-openpyxl python3-pil libreoffice-calc-nogui python3-fonttools
  python3-gi gir1.2-gtk-3.0
  gnome-keyring libsecret-tools dbus-daemon
  clang libclang-rt-14-dev
  dpkg-dev desktop-file-utils appstream-util lintian librsvg2-bin curl
)
# Node and npm may come with the machine image rather than from Debian: keep those.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface's build tools need Node 20.19 or later; Debian 12's own is 18. The npm
# registry's "node" package brings a newer one where the machine has none.
node_ok() {
  command -v node >/dev/null &&
    node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'
}
if ! node_ok; then
  echo "bootstrap: installing Node 20 from the npm registry"
  npm install -g --no-audit --no-fund node@20
  hash -r
  node_ok || { echo "bootstrap: Node 20.19 or later is required" >&2; exit 1; }
fi

# npm ci only when the lock file changed since the last install.
stamp=frontend/node_modules/.tarnwick-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s frontend/package-lock.json "$stamp"; then
  (cd frontend && npm ci --no-audit --no-fund)
  cp frontend/package-lock.json "$stamp"
fi

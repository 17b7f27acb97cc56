#!/usr/bin/env bash
# Installs the package with apt-get, starts the installed program in serve mode, asks it for
# an answer that opens a database, then removes (and purges) the package: the program is
# gone and the user's records are still there. Needs root; skipped (77) otherwise, and when
# the package is already installed on this machine (a real install is never touched).
#   install_test.sh PACKAGE_DIR
set -euo pipefail
deb=$(ls "$1"/*.deb)
pkg=$(dpkg-deb -f "$deb" Package)
if [ "$(id -u)" -ne 0 ]; then echo "not root: skipped"; exit 77; fi

# Worktrees of one machine share dpkg: one install test at a time.
exec 9>/tmp/tarnwick-deb-install.lock
flock -w 600 9
if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q ' installed$'; then
  echo "$pkg is installed on this machine: skipped"
  exit 77
fi

work=$(mktemp -d)
server=
installed=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -z "$installed" ] || apt-get purge -y -qq -o DPkg::Lock::Timeout=300 "$pkg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
for path in "/usr/bin/$pkg" "/usr/lib/$pkg/$pkg" "/usr/share/applications/$pkg.desktop" \
  "/usr/share/icons/hicolor/scalable/apps/$pkg.svg" "/usr/share/icons/hicolor/48x48/apps/$pkg.png"; do
  [ -e "$path" ] || fail "$path is not installed"
done

# The user's own folders, as a desktop session would give them.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
(cd / && exec "$pkg" --serve --port=0) >"$work/serve.out" 2>"$work/serve.err" &
server=$!
for _ in $(seq 100); do
  grep -q 'serving at' "$work/serve.out" && break
  kill -0 "$server" 2>/dev/null || { cat "$work/serve.err"; fail "the installed program ended"; }
  sleep 0.1
done
address=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/serve.out") || fail "no serving address"
token=$(sed -n 's/.*#token=//p' "$work/serve.out")
call() {
  curl -sS --fail-with-body --max-time 20 -H "Authorization: Bearer $token" \
    -H 'Content-Type: application/json' --data '[]' "$address/api/$1"
}
version=$(call GetAppVersion) || fail "GetAppVersion: $version"
[ "$version" = "\"$(dpkg-deb -f "$deb" Version)\"" ] || fail "GetAppVersion answered $version"
customers=$(call ListCustomers) || fail "ListCustomers: $customers"
kill -TERM "$server"
wait "$server" || fail "serve mode did not end cleanly"
server=

data=$XDG_CONFIG_HOME/TarnwickBox/customers.db
[ -s "$data" ] || fail "the program kept no records in $data"
before=$(sha256sum "$data")
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 "$pkg" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge"; }
installed=
for path in "/usr/bin/$pkg" "/usr/lib/$pkg" "/usr/share/applications/$pkg.desktop"; do
  [ ! -e "$path" ] || fail "$path is still there after removal"
done
[ "$(sha256sum "$data")" = "$before" ] || fail "removal touched the user's records"
echo "installed, served $version, removed; the records stayed"

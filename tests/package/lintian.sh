#!/usr/bin/env bash
# lintian finds no error in the package. The warnings and notes kept on purpose are listed in
# lintian-overrides.txt beside this script, each with its reason; any other tag fails.
#   lintian.sh PACKAGE_DIR
set -euo pipefail
deb=$(ls "$1"/*.deb)
here=$(cd "$(dirname "$0")" && pwd)
report=$(lintian --no-cfg --display-level '>=info' --tag-display-limit 0 "$deb" 2>&1) || true
echo "$report"
unexpected=$(printf '%s\n' "$report" | grep -E '^[EWI]: ' | awk '{print $3}' | sort -u |
  grep -vxF -f <(grep -v '^#' "$here/lintian-overrides.txt" | awk 'NF {print $1}') || true)
if [ -n "$unexpected" ]; then
  echo "lintian tags not accepted: $unexpected" >&2
  exit 1
fi

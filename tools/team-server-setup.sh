#!/usr/bin/env bash
# Sets up a PostgreSQL database for a Tarnwick Box team: the database, a group role that owns
# it and everything the program creates in it, and one login role per seat, each acting as the
# group once connected (so every seat reads and writes the same tables).
#
#   tools/team-server-setup.sh [--apply] [--group ROLE] [--add-seats] DATABASE SEAT... [-- PSQL-OPTIONS...]
#
# Prints the SQL; with --apply runs it with psql as a role that may create databases and roles
# (psql's options after "--", else the usual PG* variables). --add-seats adds seats to a
# database set up before. The group role defaults to DATABASE_team. Names are quoted as SQL
# identifiers, so any name is taken literally. Passwords are not handled here: set each with
# psql's \password ROLE, which never sends the password as plain text.
set -euo pipefail

usage() {
  echo "usage: $0 [--apply] [--group ROLE] [--add-seats] DATABASE SEAT... [-- PSQL-OPTIONS...]" >&2
  exit 2
}

apply=false
add_seats=false
group=""
names=()
psql_options=()
while (($#)); do
  case "$1" in
    --apply) apply=true ;;
    --add-seats) add_seats=true ;;
    --group)
      (($# >= 2)) || usage
      group="$2"
      shift
      ;;
    --group=*) group="${1#--group=}" ;;
    --) shift; psql_options=("$@"); break ;;
    -*) echo "$0: unknown option $1" >&2; usage ;;
    *) names+=("$1") ;;
  esac
  shift
done
((${#names[@]} >= 2)) || usage
database="${names[0]}"
seats=("${names[@]:1}")
[ -n "$group" ] || group="${database}_team"

# PostgreSQL cuts longer names short without a word; refuse them instead.
check_name() {
  local what="$1" name="$2"
  if [ -z "$name" ]; then
    echo "$0: the $what name is empty" >&2
    exit 2
  fi
  if (($(printf '%s' "$name" | wc -c) > 63)); then
    echo "$0: the $what name \"$name\" is longer than 63 bytes" >&2
    exit 2
  fi
}
check_name database "$database"
check_name group "$group"
for seat in "${seats[@]}"; do
  check_name seat "$seat"
  if [ "$seat" = "$group" ]; then
    echo "$0: the seat \"$seat\" has the group's name" >&2
    exit 2
  fi
done

# A name as an SQL identifier: in double quotes, each double quote doubled.
ident() { printf '"%s"' "${1//\"/\"\"}"; }
# A text as an SQL literal: in single quotes, each single quote doubled (standard strings).
literal() { printf "'%s'" "${1//\'/\'\'}"; }

sql() {
  echo "SET standard_conforming_strings = on;"
  if ! $add_seats; then
    echo "CREATE ROLE $(ident "$group") NOLOGIN;"
    echo "CREATE DATABASE $(ident "$database") OWNER $(ident "$group") ENCODING 'UTF8' TEMPLATE template0;"
    echo "REVOKE ALL ON DATABASE $(ident "$database") FROM PUBLIC;"
    echo "GRANT CONNECT, TEMPORARY ON DATABASE $(ident "$database") TO $(ident "$group");"
  fi
  for seat in "${seats[@]}"; do
    echo "CREATE ROLE $(ident "$seat") LOGIN IN ROLE $(ident "$group");"
    echo "ALTER ROLE $(ident "$seat") IN DATABASE $(ident "$database") SET role = $(literal "$group");"
  done
}

if $apply; then
  sql | "${PSQL:-psql}" -X -q -v ON_ERROR_STOP=1 "${psql_options[@]}" -f -
  echo "Done. Set each seat's password with psql: \\password ROLE" >&2
else
  sql
fi

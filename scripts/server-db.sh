#!/usr/bin/env bash
# The shared register's database on a Firebird 3 server, made from db/schema.sql.
#
#   server-db.sh system --database PATH [--host HOST] [--port PORT]
#       On a running server (Debian's firebird3.0-server): asks for its SYSDBA
#       password (or takes it from ISC_PASSWORD) and creates PATH there. PATH is a
#       file the server may write, e.g. /var/lib/firebird/3.0/data/vestln.fdb.
#   server-db.sh start FOLDER [--port PORT] [--password PASSWORD]
#       A private server for a trial on one machine: its files in FOLDER, listening
#       on 127.0.0.1 (PORT, else a free one), SYSDBA's password PASSWORD (default
#       the program's own, plovdinex); the database FOLDER/vestln.fdb is created the
#       first time. Started again later, the server keeps its port and database.
#   server-db.sh stop FOLDER
#       Stops the private server of FOLDER.
#   server-db.sh create --host HOST --port PORT --database PATH
#       Only the database, on any server; SYSDBA's password from ISC_PASSWORD.
#
# It prints the settings to enter in the program (network mode).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/firebird-common.sh"

usage() { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

nastroiki() {   # host port path password-note
  cat <<TEXT
Settings for Весталон 2.3, network mode (database user sysdba):
  Server:             $1
  Port:               $2
  Database file:      $3
  Database password:  $4
TEXT
}

cmd=${1:-}; [ -n "$cmd" ] || usage; shift
host=127.0.0.1; port=""; path=""; password=""; folder=""
if [ "$cmd" = start ] || [ "$cmd" = stop ]; then
  folder=${1:-}; [ -n "$folder" ] || usage; shift
fi
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --database) path=$2; shift 2 ;;
    --password) password=$2; shift 2 ;;
    *) usage ;;
  esac
done

case "$cmd" in
  system|create)
    [ -n "$path" ] || usage
    port=${port:-3050}
    password=${ISC_PASSWORD:-}
    if [ -z "$password" ]; then
      [ "$cmd" = system ] && [ -t 0 ] || { echo "SYSDBA's password: set ISC_PASSWORD" >&2; exit 2; }
      read -r -s -p "SYSDBA password of the server at $host:$port: " password; echo >&2
    fi
    fb_create_database "$host" "$port" SYSDBA "$password" "$path"
    nastroiki "$host" "$port" "$path" "the SYSDBA password of the server"
    ;;
  start)
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    root="$folder/server"
    if [ -f "$root/firebird.pid" ] && kill -0 "$(cat "$root/firebird.pid")" 2>/dev/null; then
      echo "the server of $folder is running already" >&2; exit 1
    fi
    if [ -f "$root/firebird.conf" ]; then
      # The same port and password as before: the settings entered stay right.
      port=$(sed -n 's/^RemoteServicePort = //p' "$root/firebird.conf")
      password=$(cat "$root/sysdba" 2>/dev/null || echo plovdinex)
    else
      port=${port:-$(fb_free_port)}
      password=${password:-plovdinex}
      fb_private_root "$root" "$port" "$password"
      ( umask 077; printf '%s' "$password" >"$root/sysdba" )
    fi
    fb_private_start "$root" "$port" >/dev/null
    if [ ! -f "$folder/vestln.fdb" ]; then
      fb_create_database 127.0.0.1 "$port" SYSDBA "$password" "$folder/vestln.fdb" || {
        fb_private_stop "$root"; exit 1; }
    fi
    if [ "$password" = plovdinex ]; then note="plovdinex (the program's default)"; else note="the one given with --password"; fi
    nastroiki 127.0.0.1 "$port" "$folder/vestln.fdb" "$note"
    echo "Stop it with: $0 stop $folder"
    ;;
  stop)
    fb_private_stop "$(cd "$folder" && pwd)/server"
    ;;
  *) usage ;;
esac

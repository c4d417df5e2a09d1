#!/usr/bin/env bash
# Private Firebird 3 server for the tests: its own root (configuration, security
# database, lock files) under $dir/firebird, listening on 127.0.0.1 and a free port.
set -euo pipefail
cmd=$1; dir=$2
here=$(cd "$(dirname "$0")" && pwd)
[ "$cmd" = start ] || exit 0

fblib=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$fblib" ] || fblib=$(dirname "$(dpkg -L firebird3.0-common 2>/dev/null | grep '/firebird.msg$' | head -1)")
root="$dir/firebird"
mkdir -p "$root/intl" "$root/lock" "$root/data"
chmod 700 "$root"

# The port must be free when the server starts: a busy port makes it retry for long.
port=""
for _ in $(seq 20); do
  p=$(/usr/bin/python3 "$here/free_port.py")
  if ! /usr/bin/python3 -c "import socket;socket.create_connection(('127.0.0.1',$p),0.2)" 2>/dev/null; then
    port=$p; break
  fi
done
[ -n "$port" ] || { echo "no free port for firebird" >&2; exit 1; }

cat >"$root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $root/security3.fdb
UdfAccess = None
EOF
ln -sf "$fblib/firebird.msg" "$root/firebird.msg"
ln -sf "$(readlink -f "$fblib/plugins.conf")" "$root/plugins.conf"
cp "$fblib/intl/libfbintl.so" "$root/intl/libfbintl.so"
ln -sf "$(readlink -f "$fblib/intl/fbintl.conf")" "$root/intl/fbintl.conf"

export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/lock"
unset ISC_USER ISC_PASSWORD

password=$(/usr/bin/python3 -c "import secrets;print(secrets.token_hex(12))")

# The security database, made with the embedded engine before the server runs.
{
  echo "create database '$root/security3.fdb';"
  cat /usr/share/firebird/3.0/security.sql
  echo "create or alter user SYSDBA password '$password';"
  echo "commit;"
} | isql-fb -q -user SYSDBA >"$root/security.log" 2>&1 || {
  echo "firebird: security database not created:" >&2; cat "$root/security.log" >&2; exit 1; }

/usr/sbin/firebird >"$root/server.log" 2>&1 </dev/null &
pid=$!
echo "$pid" >"$dir/firebird.pid"

ok=""
for _ in $(seq 200); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  if /usr/bin/python3 -c "import socket;socket.create_connection(('127.0.0.1',$port),0.2)" 2>/dev/null; then
    ok=1; break
  fi
  sleep 0.05
done
if [ -z "$ok" ]; then
  echo "firebird did not start:" >&2; cat "$root/server.log" "$root"/firebird.log 2>/dev/null >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi

echo "export VESTLN_FB_HOST=127.0.0.1 VESTLN_FB_PORT=$port VESTLN_FB_USER=SYSDBA" \
     "VESTLN_FB_PASSWORD=$password VESTLN_FB_DIR=$root/data"

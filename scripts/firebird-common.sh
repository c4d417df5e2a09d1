# Sourced by peer-firebird.sh and server-db.sh: a private Firebird 3 server in a
# folder of its own, and a database made from db/schema.sql on any server.
# Functions print nothing on success unless said; errors go to stderr.

fb_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fb_lib_dir() {
  local d=/usr/lib/x86_64-linux-gnu/firebird/3.0
  [ -d "$d" ] || d=$(dirname "$(dpkg -L firebird3.0-common 2>/dev/null | grep '/firebird.msg$' | head -1)")
  echo "$d"
}

fb_port_busy() {
  /usr/bin/python3 -c "import socket;socket.create_connection(('127.0.0.1',$1),0.2)" 2>/dev/null
}

# A port nothing listens on (a busy port makes the server retry for long).
fb_free_port() {
  local p
  for _ in $(seq 20); do
    p=$(/usr/bin/python3 "$fb_here/free_port.py")
    if ! fb_port_busy "$p"; then echo "$p"; return 0; fi
  done
  echo "no free port for firebird" >&2
  return 1
}

# fb_private_root ROOT PORT SYSDBA_PASSWORD: the configuration, lock folder and
# security database of a server that listens on 127.0.0.1:PORT only.
fb_private_root() {
  local root=$1 port=$2 password=$3 fblib
  fblib=$(fb_lib_dir)
  mkdir -p "$root/intl" "$root/lock" "$root/data"
  chmod 700 "$root"
  cat >"$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $root/security3.fdb
UdfAccess = None
CONF
  ln -sf "$fblib/firebird.msg" "$root/firebird.msg"
  ln -sf "$(readlink -f "$fblib/plugins.conf")" "$root/plugins.conf"
  cp "$fblib/intl/libfbintl.so" "$root/intl/libfbintl.so"
  ln -sf "$(readlink -f "$fblib/intl/fbintl.conf")" "$root/intl/fbintl.conf"
  rm -f "$root/security3.fdb"
  # Made with the embedded engine before the server runs; the password goes in on stdin.
  {
    echo "create database '$root/security3.fdb';"
    cat /usr/share/firebird/3.0/security.sql
    printf "create or alter user SYSDBA password '%s';\n" "${password//\'/\'\'}"
    echo "commit;"
  } | (export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/lock"
       unset ISC_USER ISC_PASSWORD; isql-fb -q -user SYSDBA) >"$root/security.log" 2>&1 || {
    echo "firebird: security database not created:" >&2; cat "$root/security.log" >&2; return 1; }
}

# fb_private_start ROOT PORT: starts the server of ROOT in the background, waits
# until it answers, writes its process id to ROOT/firebird.pid and prints it.
fb_private_start() {
  local root=$1 port=$2 pid
  if fb_port_busy "$port"; then echo "port $port is busy" >&2; return 1; fi
  (export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/lock"
   unset ISC_USER ISC_PASSWORD
   exec /usr/sbin/firebird >"$root/server.log" 2>&1 </dev/null) &
  pid=$!
  echo "$pid" >"$root/firebird.pid"
  for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    if fb_port_busy "$port"; then echo "$pid"; return 0; fi
    sleep 0.05
  done
  echo "firebird did not start:" >&2; cat "$root/server.log" "$root"/firebird.log 2>/dev/null >&2
  kill "$pid" 2>/dev/null || true
  return 1
}

# fb_private_stop ROOT: SIGTERM to the server of ROOT and a wait for its end.
fb_private_stop() {
  local root=$1 pid
  [ -f "$root/firebird.pid" ] || return 0
  pid=$(cat "$root/firebird.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$root/firebird.pid"
}

# fb_create_database HOST PORT USER PASSWORD PATH: an empty UTF8 database at PATH
# on the server, then db/schema.sql applied to it. The credentials reach isql-fb
# through its environment, never its command line.
fb_create_database() {
  local host=$1 port=$2 user=$3 password=$4 path=$5 remote schema
  remote="$host/$port:$path"
  schema="$fb_here/../db/schema.sql"
  printf "create database '%s' page_size 8192 default character set UTF8;\n" "${remote//\'/\'\'}" |
    ISC_USER="$user" ISC_PASSWORD="$password" isql-fb -q -ch UTF8 >/dev/null || {
      echo "database $remote not created" >&2; return 1; }
  ISC_USER="$user" ISC_PASSWORD="$password" isql-fb -q -b -ch UTF8 -i "$schema" "$remote" >/dev/null || {
    echo "schema not applied to $remote" >&2; return 1; }
}

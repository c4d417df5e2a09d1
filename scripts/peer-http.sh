#!/usr/bin/env bash
# HTTP responder for the update list: serves $dir/http on a free loopback port.
set -euo pipefail
cmd=$1; dir=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ "$cmd" = start ]; then
  mkdir -p "$dir/http/download"
  port=$(/usr/bin/python3 "$here/free_port.py")
  /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir/http" \
      >"$dir/http.log" 2>&1 &
  echo $! >"$dir/http.pid"
  for _ in $(seq 100); do
    /usr/bin/python3 -c "import socket;socket.create_connection(('127.0.0.1',$port),0.2)" 2>/dev/null && break
    sleep 0.05
  done
  echo "export VESTLN_HTTP_PORT=$port VESTLN_HTTP_ROOT=$dir/http"
fi

#!/usr/bin/env bash
# SMTPS responder for the e-mail tests: implicit TLS on a free loopback port with a
# self-signed certificate; each received message lands as a file in $dir/smtps-mail.
set -euo pipefail
cmd=$1; dir=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ "$cmd" = start ]; then
  mkdir -p "$dir/smtps-mail"
  port=$(/usr/bin/python3 "$here/free_port.py")
  /usr/bin/python3 "$here/smtps_responder.py" --port "$port" --dir "$dir/smtps-mail" \
      --certdir "$dir" --user vestln --password parol-smtp >"$dir/smtps.log" 2>&1 &
  echo $! >"$dir/smtps.pid"
  up=0
  for _ in $(seq 200); do
    if [ -s "$dir/smtps-cert.pem" ] &&
       /usr/bin/python3 -c "import socket;socket.create_connection(('127.0.0.1',$port),0.2)" 2>/dev/null; then
      up=1; break
    fi
    kill -0 "$(cat "$dir/smtps.pid")" 2>/dev/null || break
    sleep 0.05
  done
  if [ $up != 1 ]; then
    echo "smtps responder did not start:" >&2
    cat "$dir/smtps.log" >&2 || true
    exit 1
  fi
  echo "export VESTLN_SMTPS_PORT=$port VESTLN_SMTPS_CA=$dir/smtps-cert.pem VESTLN_SMTPS_MAILDIR=$dir/smtps-mail VESTLN_SMTPS_USER=vestln VESTLN_SMTPS_PASS=parol-smtp"
elif [ "$cmd" = stop ]; then
  if [ -f "$dir/smtps.pid" ]; then
    kill "$(cat "$dir/smtps.pid")" 2>/dev/null || true
    rm -f "$dir/smtps.pid"
  fi
fi

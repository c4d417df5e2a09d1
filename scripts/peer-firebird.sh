#!/usr/bin/env bash
# Private Firebird 3 server for the tests: its own root (configuration, security
# database, lock files) under $dir/firebird, listening on 127.0.0.1 and a free port.
set -euo pipefail
cmd=$1; dir=$2
here=$(cd "$(dirname "$0")" && pwd)
[ "$cmd" = start ] || exit 0
source "$here/firebird-common.sh"

root="$dir/firebird"
port=$(fb_free_port)
password=$(/usr/bin/python3 -c "import secrets;print(secrets.token_hex(12))")
fb_private_root "$root" "$port" "$password"
fb_private_start "$root" "$port" >/dev/null
# peers.sh stops every process named by a *.pid file of the peers' folder.
cp "$root/firebird.pid" "$dir/firebird.pid"

echo "export VESTLN_FB_HOST=127.0.0.1 VESTLN_FB_PORT=$port VESTLN_FB_USER=SYSDBA" \
     "VESTLN_FB_PASSWORD=$password VESTLN_FB_DIR=$root/data"

# Sourced by test.sh: peers_start starts every test peer and exports where it listens;
# peers_stop stops them all (safe to call twice, also after a failed start).
VESTLN_PEERS_DIR=""

peers_stop() {
  [ -n "$VESTLN_PEERS_DIR" ] || return 0
  local d="$VESTLN_PEERS_DIR"
  for p in "$d"/*.pid; do
    [ -f "$p" ] || continue
    kill "$(cat "$p")" 2>/dev/null || true
  done
  for p in "$d"/*.pid; do
    [ -f "$p" ] || continue
    local pid; pid=$(cat "$p")
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$d"
  VESTLN_PEERS_DIR=""
}

peers_start() {
  VESTLN_PEERS_DIR=$(mktemp -d /tmp/vestln-peers.XXXXXX)
  export VESTLN_PEERS_DIR
  local here; here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  local peer
  for peer in "$here"/peer-*.sh; do
    [ -f "$peer" ] || continue
    # Each peer script prints export lines for its address on success.
    if ! eval "$(bash "$peer" start "$VESTLN_PEERS_DIR")"; then
      echo "test peer $(basename "$peer") did not start" >&2
      peers_stop
      return 1
    fi
  done
}

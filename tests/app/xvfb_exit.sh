#!/usr/bin/env bash
# The real program under Xvfb: it shows its titled window, ends from Alt+F4 and
# leaves its settings file and the start and exit events behind.
set -euo pipefail
exe=$1
work=$(mktemp -d)
xvfb_pid=""; app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/prog" "$work/rt"
chmod 700 "$work/rt"
cp "$exe" "$work/prog/Vestln"

Xvfb -displayfd 4 -screen 0 1280x900x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work/rt" XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data"
export VESTLN_DIALOG_LOG="$work/dialogs" VESTLN_DIALOG_ANSWERS=ok
unset QT_QPA_PLATFORM

(cd "$work/prog" && exec ./Vestln) &
app_pid=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name "Весталон 2.3" 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window"; exit 1; }
title=$(xdotool getwindowname "$wid")
case "$title" in
  " Весталон 2.3  "*) ;;
  *) echo "unexpected title: '$title'"; exit 1 ;;
esac
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "still running after Alt+F4"; exit 1; fi
wait "$app_pid" && rc=0 || rc=$?
app_pid=""
[ "$rc" = 0 ] || { echo "exit code $rc"; exit 1; }
[ -s "$work/prog/nastr.ini" ] || { echo "no nastr.ini saved"; exit 1; }
# Two events: start (0) and exit (1); each ends with its 4-byte code.
size=$(stat -c %s "$work/prog/log.ini")
[ "$size" -gt 40 ] || { echo "log.ini too short: $size"; exit 1; }
echo "1 passed, 0 failed"

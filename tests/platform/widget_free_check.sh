#!/usr/bin/env bash
# Fails when core/ or the widget-free side of platform/ reaches Qt Widgets: an include of a
# QtWidgets header or of a widget header of platform/ in their sources, or a symbol of the
# Qt Widgets library that their built libraries need.
# Arguments: <QtWidgets include dir> <Qt Widgets library> then the groups
#   --sources files... --widget-headers names... --libs archives...
set -euo pipefail
inc=$1 widgets_lib=$2
shift 2
sources=() widget_headers=() libs=() group=
for a in "$@"; do
  case $a in
    --sources|--widget-headers|--libs) group=$a ;;
    *) case $group in
         --sources) sources+=("$a") ;;
         --widget-headers) widget_headers+=("$a") ;;
         --libs) libs+=("$a") ;;
         *) echo "unexpected argument $a" >&2; exit 2 ;;
       esac ;;
  esac
done
[ -d "$inc" ] && [ -f "$widgets_lib" ] && [ ${#sources[@]} -gt 0 ] && [ ${#libs[@]} -gt 0 ] \
  || { echo "widget_free_check: missing input" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# Every header Qt Widgets installs, by the names an include may use.
{ ls "$inc"; ls "$inc" | sed 's|^|QtWidgets/|'; echo QtWidgets; } | sort -u >"$tmp/qt_headers"
printf '%s\n' "${widget_headers[@]}" >"$tmp/own_headers"
for f in "${sources[@]}"; do
  sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/p' "$f" >"$tmp/inc"
  { grep -Fxf "$tmp/qt_headers" "$tmp/inc" || true; grep -Fxf "$tmp/own_headers" "$tmp/inc" || true; } >"$tmp/hit"
  if [ -s "$tmp/hit" ]; then
    sed "s|^|$f includes a widget header: |" "$tmp/hit"
    fail=1
  fi
done

# Symbols Qt Widgets defines itself (weak copies of templates it shares with others aside).
nm -D --defined-only "$widgets_lib" | awk '$2 ~ /^[TDBR]$/ {sub(/@.*/, "", $3); print $3}' | sort -u >"$tmp/qt_symbols"
[ -s "$tmp/qt_symbols" ] || { echo "widget_free_check: no symbols read from $widgets_lib" >&2; exit 2; }
for l in "${libs[@]}"; do
  nm -u "$l" 2>/dev/null | awk 'NF == 2 && $1 == "U" {print $2}' | sort -u >"$tmp/needed"
  comm -12 "$tmp/needed" "$tmp/qt_symbols" >"$tmp/hit"
  if [ -s "$tmp/hit" ]; then
    echo "$l needs Qt Widgets:"
    head -20 "$tmp/hit" | c++filt | sed 's/^/  /'
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "core and the widget-free platform reach no Qt Widgets (${#sources[@]} sources, ${#libs[@]} libraries)"
exit $fail

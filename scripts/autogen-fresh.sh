# Sourced by the build scripts. Ninja does not rerun Qt's moc step for a header that
# appeared since the last build (a merge that adds a Q_OBJECT class then fails to
# link): when the set of source files changed, drop the moc steps' stamps.
autogen_fresh() {
  local dir=$1 now
  now=$( (find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune \
           -o \( -name '*.h' -o -name '*.cpp' \) -print 2>/dev/null || true) | sort | md5sum)
  if [ "$now" != "$(cat "$dir/.source-list" 2>/dev/null)" ]; then
    find "$dir" -path '*_autogen/timestamp' -delete 2>/dev/null || true
    printf '%s' "$now" > "$dir/.source-list"
  fi
}

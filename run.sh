#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vestln on its local data file.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh -DVESTLN_TESTS=OFF
cd build/prog
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ./Vestln
fi
exec ./Vestln

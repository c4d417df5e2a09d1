#!/usr/bin/env bash
# Configures and builds into build/ (and lays out build/prog, the program folder).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/autogen-fresh.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
autogen_fresh build
cmake --build build -j"${VESTLN_JOBS:-$(nproc)}"

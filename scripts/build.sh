#!/usr/bin/env bash
# Configures and builds into build/ (and lays out build/prog, the program folder).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/autogen-fresh.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Line tables only: backtraces keep file and line, and a tests build stays a few GB.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}" "$@" >/dev/null
autogen_fresh build
cmake --build build -j"${VESTLN_JOBS:-$(nproc)}"

#!/usr/bin/env bash
# Installs, builds (plus a sanitizer build of the core tests), starts the test peers
# and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh -DVESTLN_TESTS=ON
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DVESTLN_SANITIZE=ON \
      -DVESTLN_CORE_ONLY=ON "${launcher[@]}" >/dev/null
source scripts/autogen-fresh.sh
autogen_fresh build-asan
cmake --build build-asan -j"${VESTLN_JOBS:-$(nproc)}"

source scripts/peers.sh
peers_start
trap peers_stop EXIT

status=0
ctest --test-dir build --output-on-failure --no-tests=error -j8 || status=1
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j8 || status=1
exit $status

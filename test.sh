#!/usr/bin/env bash
# Installs, builds (plus a sanitizer build of the core tests), starts the test peers
# and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh -DVESTLN_TESTS=ON
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESTLN_SANITIZE=ON \
      -DVESTLN_CORE_ONLY=ON >/dev/null
cmake --build build-asan -j"$(nproc)"

source scripts/peers.sh
peers_start
trap peers_stop EXIT

status=0
ctest --test-dir build --output-on-failure --no-tests=error -j8 || status=1
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j8 || status=1
exit $status

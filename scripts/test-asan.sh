#!/usr/bin/env bash
# Builds Zendolyn and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (ZENDOLYN_SANITIZE) in build-asan/ and runs every test through ctest, on a virtual
# X display when there is no display. Any sanitizer report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DZENDOLYN_SANITIZE=ON -DZENDOLYN_BUILD_TESTS=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
cd build-asan
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure
fi
exec ctest --output-on-failure

#!/usr/bin/env bash
# Installs what is missing, builds Zendolyn with its tests and runs every test
# through ctest, on a virtual X display when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DZENDOLYN_BUILD_TESTS=ON
cd build
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure
fi
exec ctest --output-on-failure

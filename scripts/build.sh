#!/usr/bin/env bash
# Configures and builds Zendolyn (Release) into build/; the runnable folder is
# build/Zendolyn (the executable with bin/ and Projects/ beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$(nproc)"

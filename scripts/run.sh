#!/usr/bin/env bash
# Installs what is missing, builds Zendolyn and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DZENDOLYN_BUILD_TESTS=OFF
# The browser engine refuses to start as root unless its sandbox is off.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec build/Zendolyn/zendolyn

#!/usr/bin/env bash
# Installs the two page checkers the tests run on published pages into FOLDER (the
# build tree's checkers/ folder; ctest runs this before the tests that need them):
# axe-core and vnu-jar from the npm registry, at the versions tests/checkers/
# package-lock.json fixes. Nothing is done when FOLDER already holds them.
#   bash scripts/install-checkers.sh FOLDER
# The packages' own install scripts are not run: vnu.jar runs on Debian's Java
# (default-jre-headless) and axe-core inside Debian's Chromium.
set -euo pipefail
source_folder=$(cd "$(dirname "$0")/../tests/checkers" && pwd)
folder=${1:?usage: scripts/install-checkers.sh FOLDER}

installed() {
  cmp -s "$source_folder/package-lock.json" "$folder/package-lock.json" &&
    [ -f "$folder/node_modules/axe-core/axe.min.js" ] &&
    [ -f "$folder/node_modules/vnu-jar/build/dist/vnu.jar" ]
}

installed && exit 0
command -v npm >/dev/null || {
  echo "install-checkers.sh: npm is not installed, so axe-core and vnu-jar cannot be installed" \
    "(scripts/deps.sh installs it)" >&2
  exit 1
}
mkdir -p "$folder"
cp "$source_folder/package.json" "$source_folder/package-lock.json" "$folder/"
if ! (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
  echo "install-checkers.sh: axe-core and vnu-jar could not be installed from the npm registry into $folder" >&2
  exit 1
fi
installed || {
  echo "install-checkers.sh: npm finished, but axe-core's axe.min.js or vnu-jar's vnu.jar is missing in $folder" >&2
  exit 1
}
echo "Page checkers installed in $folder"

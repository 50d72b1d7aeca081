#!/usr/bin/env bash
# Installs what is missing, builds the release preset, generates the demo folder and starts the game there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
demo="$PWD/build/release/demo"
mkdir -p "$demo"
cd "$demo"
exec "$OLDPWD/build/release/pendaro" "$@"

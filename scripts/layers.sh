#!/usr/bin/env bash
# Checks the direction of includes. Lists each include that breaks a rule and fails.
#
# 1. Layers look down: platform/, vrgl/ and pc_psx/ each include only their own layer and those
#    below it (and, in tests, tests/support/); a lower layer that must call the game is handed a
#    function at start-up instead.
# 2. Only the platform layer and the start of the executable (app/) see platform/host/: the game
#    and the layers between reach the host through the platform's own calls. Tests, benchmarks,
#    fuzz targets and the tools may drive a host directly.
# 3. Nothing the program is built from includes tests/: fixtures live beside the tests that use
#    them (*_test.cpp, testdata/, tests/).
# 4. Only platform/host/ includes SDL.
set -euo pipefail
cd "$(dirname "$0")/.."
game='runtime|gameplay|frontend|practice|workout|overlays|tools|app|bench|fuzz'
declare -A above=(
  [platform]="vrgl|pc_psx|$game"
  [vrgl]="pc_psx|$game"
  [pc_psx]="$game"
)
# Test code by path: unit tests, their helpers, and the trees that exist only for testing.
test_code=(':!*_test.cpp' ':!*/testdata/*' ':!tests/*' ':!bench/*' ':!fuzz/*' ':!tools/*')
hits=()
add() { mapfile -t -O "${#hits[@]}" hits < <("$@" || true); }
for layer in platform vrgl pc_psx; do
  add git grep -n -E "^#include \"(${above[$layer]})/" -- "$layer/"
done
add git grep -n -E '^#include "platform/host/' -- ':!platform/*' ':!app/*' "${test_code[@]}"
add git grep -n -E '^#include "tests/' -- "${test_code[@]}"
add git grep -n -E '^#include [<"](SDL2/)?SDL[^/]*\.h[>"]' -- ':!platform/host/*'
if [ ${#hits[@]} -ne 0 ]; then
  echo "Includes that break the layer rules:" >&2
  printf '  %s\n' "${hits[@]}" >&2
  exit 1
fi
echo "layers: every include looks down; host, tests and SDL stay in their places"

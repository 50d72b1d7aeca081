#!/usr/bin/env bash
# Checks the direction of includes: platform/, vrgl/ and pc_psx/ each include only their own
# layer and those below it (and, in tests, tests/support/); a lower layer that must call the game
# is handed a function at start-up instead. Lists each include that reaches up and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
game='runtime|gameplay|frontend|practice|workout|overlays|tools|app|bench|fuzz'
declare -A above=(
  [platform]="vrgl|pc_psx|$game"
  [vrgl]="pc_psx|$game"
  [pc_psx]="$game"
)
hits=()
for layer in platform vrgl pc_psx; do
  mapfile -t -O "${#hits[@]}" hits < <(git grep -n -E "^#include \"(${above[$layer]})/" -- "$layer/" || true)
done
if [ ${#hits[@]} -ne 0 ]; then
  echo "Includes that reach up a layer:" >&2
  printf '  %s\n' "${hits[@]}" >&2
  exit 1
fi
echo "layers: platform, vrgl and pc_psx include no layer above them"

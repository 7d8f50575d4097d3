#!/usr/bin/env bash
# Draws each stealth level as a player first sees it, a moment after the
# objective screen, into docs/images/levels/levelNN.png (for docs/levels.md),
# and the same view without the HUD, the gun and the objective arrow into
# assets/sprites/menus/level_N.png, the picture of the level's card in
# "LevelSelection". Needs a build (scripts/test.sh makes one); draws
# offscreen, no display.
set -euo pipefail
cd "$(dirname "$0")/.."
covert=${COVERT:-build/covert}
out=docs/images/levels
cards=assets/sprites/menus
size=${SIZE:-640x360}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in $(seq 1 10); do
  cat > "$work/setup.covert" <<SETUP
prefs Levels 10
static StaticVariables.levelId $n
load GamePlay
frames 1
click /Canvas/ObjectiveScreen/PlayButton
seconds 2
SETUP
  file=$(printf '%s/level%02d.png' "$out" "$n")
  "$covert" play --offscreen --frames 20 --dt 0.016666 --setup "$work/setup.covert" \
    --screenshot "$file" --size "$size" --data-dir "$work/data$n" > /dev/null 2>&1
  echo "$file"
  cat >> "$work/setup.covert" <<SETUP
set-active /Canvas false
set-active /Crosshair false
set-active /Radar false
set-active /FPSPlayerMain/MainCamera/WeaponHolder false
set-active DirectionArrow false
SETUP
  card="$cards/level_$n.png"
  "$covert" play --offscreen --frames 20 --dt 0.016666 --setup "$work/setup.covert" \
    --screenshot "$card" --size "$size" --data-dir "$work/card$n" > /dev/null 2>&1
  echo "$card"
done

#!/usr/bin/env bash
# Starts the real game under a virtual X display and writes a screenshot of each of its screens
# for a person to look at:
#   tools/screenshot.sh [folder]      (default build/screenshots)
# "tip.png" is the first start with empty settings (the title screen under the tip of the day);
# then one picture per screen ("pnlTitle.png", "pnlGame.png" with the Standard map...). The
# virtual display and the screenshot tools are installed by tools/install-deps.sh when missing.
# PRESET chooses the build (default release); SIZE (default 1024x768) the virtual display, which
# the game's window fills after the first start. Not part of the test suite.
#   tools/screenshot.sh --sizes [folder]
# instead runs the game screen's layout test on virtual displays of 1024x768, 1280x1024 and
# 1920x1080 and copies its pictures to folder/<width>x<height>/ (default build/screenshots):
# the title, the set-up, the game screen and each game window in a window filling the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/virtual-display.sh

sizes=""
if [ "${1:-}" = "--sizes" ]; then
  sizes="1024x768 1280x1024 1920x1080"
  shift
fi
out=${1:-build/screenshots}
preset=${PRESET:-release}
screens=(pnlTitle pnlGameSetup pnlGame pnlLobby pnlHallOfFame pnlEditor)

bash tools/install-deps.sh --screenshots
if [ -n "$sizes" ]; then
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target test_ui >/dev/null
  trap stop_virtual_display EXIT
  pictures="build/$preset/test-output/GameScreenLayoutTest"
  for size in $sizes; do
    start_virtual_display "${size}x24"
    rm -rf "$pictures"
    DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "build/$preset/bin/test_ui" \
      --gtest_filter='GameScreenLayoutTest.*' || true
    stop_virtual_display
    mkdir -p "$out/$size"
    # "<test>-<size>-game-zone.png" is copied as "game-zone.png".
    for picture in "$pictures"/*.png; do
      name=$(basename "$picture")
      cp "$picture" "$out/$size/${name#*-*x*-}"
    done
    echo "Screenshots: $out/$size/"
  done
  exit 0
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target brenmoor >/dev/null

config=$(mktemp -d)
size=${SIZE:-1024x768}
start_virtual_display "${size}x24"
game_pid=""
# Ends the game started last: asked first, then told.
stop_game() {
  if [ -z "$game_pid" ]; then return; fi
  kill "$game_pid" 2>/dev/null || true
  for _ in $(seq 30); do
    if ! kill -0 "$game_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  kill -9 "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
cleanup() {
  stop_game
  stop_virtual_display
  rm -rf "$config"
}
trap cleanup EXIT

mkdir -p "$out"

# shot <name> [screen]: starts the game (on the screen named, else on the title screen), waits
# for its window and for it to paint, photographs the display and ends the game.
shot() {
  local name=$1 screen=${2:-}
  DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$config" SDL_AUDIODRIVER=dummy \
    BRENMOOR_SCREEN="$screen" "build/$preset/bin/brenmoor" >/dev/null 2>&1 &
  game_pid=$!
  wait_for_window "Brenmoor 4.0"
  # The title picture and the map's first frames.
  sleep 2
  import -display "$display" -window root "$out/$name.png"
  stop_game
  echo "Screenshot: $out/$name.png"
}

# The first start: empty settings, so the tip of the day shows over the title screen.
shot tip
# The tip stays away for the screens.
mkdir -p "$config/Quillfen"
# The window fills the display, as maximised.
{
  printf '[Software]\nQuillfen\\Brenmoor\\ShowTip=1\n'
  printf 'Quillfen\\Brenmoor\\MainLeft=1\nQuillfen\\Brenmoor\\MainTop=0\n'
  printf 'Quillfen\\Brenmoor\\MainWidth=%s\nQuillfen\\Brenmoor\\MainHeight=%s\n' "$((${size%x*} - 1))" "${size#*x}"
} >"$config/Quillfen/Brenmoor.ini"
for s in "${screens[@]}"; do shot "$s" "$s"; done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures under a virtual display, driving the window as
# a user would: browse a picture it draws itself (the preview tab shows its
# net from then on), pick the centre in the picker, fill in the form,
# Convert, and wait for the status line to name the files. Writes docs/window.png,
# docs/window-german.png, docs/centre-picker.png and docs/before-after.png;
# then docs/window-workspace.png, the window maximised on a 1920 x 1080
# screen with its preview at 1:1 (drawn by the window_shot program).
# Needs a build (BUILD_DIR, default build) and xvfb, openbox, xdotool, ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$(realpath "${BUILD_DIR:-build}")

if [ "${1:-}" != --inside ]; then
  tests/gui/on_screen.sh 1920x1080 "$BUILD/tests/gui/window_shot" \
    /usr/share/backgrounds/gnome/adwaita-l.webp docs/window-workspace.png
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" --inside
fi

work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# A sunset over hills: flat areas, a gradient and hard edges show the mosaic well.
convert -size 1600x1000 gradient:'#ff9a5a-#2b3a8c' -rotate 180 \
  -fill '#ffe27a' -draw "circle 1100,380 1100,500" \
  -fill '#2e6b4f' -draw "ellipse 300,1000 700,420 180,360" \
  -fill '#3f8a5f' -draw "ellipse 1300,1050 800,380 180,360" \
  -fill '#1d4d6e' -draw "rectangle 0,850 1600,1000" \
  -fill '#f5f0e6' -draw "polygon 520,820 560,700 600,820" \
  -fill '#7a3b2e' -draw "rectangle 545,820 575,860" \
  "$work/sunset.png"

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
cp -r resources/imgResources "$work/"
(cd "$work" && exec "$BUILD/app/vemora") >"$work/vemora.log" 2>&1 &
pids+=($!)

main=$(xdotool search --sync --onlyvisible --name '^Vemora$' | head -1)
sleep 1

# Clicks at a point of the main window, given in the window's own coordinates.
click() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" "$1" "$2" click 1
  sleep 0.4
}
type_into() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; }
widget_at() { # centre of a form widget in the 1100 x 1080 window
  case $1 in
    browse) echo "562 158" ;; select_center) echo "457 530" ;;
    detail) echo "437 320" ;; first_row) echo "437 366" ;; increment) echo "437 442" ;;
    average) echo "557 686" ;; convert) echo "253 823" ;; german) echo "1024 51" ;;
  esac
}

# Browse: the file dialog takes a typed path.
click $(widget_at browse)
dialog=$(xdotool search --sync --onlyvisible --name '^Open a file$' | head -1)
xdotool windowactivate --sync "$dialog"
xdotool type --delay 20 "$work/sunset.png"
xdotool key Return
sleep 1

# The picker: press on the sun, keep a picture of it, Save.
click $(widget_at select_center)
sleep 1.5
picker=$(xdotool search --onlyvisible --class vemora | while read -r id; do
  [ "$id" != "$main" ] && echo "$id"; done | tail -1)
margin=11 # the layout's margin around the preview
xdotool mousemove --window "$picker" $((margin + 880)) $((margin + 274)) click 1
sleep 0.5
import -window "$picker" "$ROOT/docs/centre-picker.png"
xdotool mousemove --window "$picker" $((margin + 640)) $((margin + 720 + 16)) click 1 # Save
sleep 0.5

type_into $(widget_at detail) 160
type_into $(widget_at first_row) 8
type_into $(widget_at increment) 1.15
click $(widget_at average)
click $(widget_at convert)

for _ in $(seq 1 120); do
  [ -f "$work/Output/sunset_color_output.png" ] && break
  sleep 0.5
done
sleep 1
import -window "$main" "$ROOT/docs/window.png"
click $(widget_at german)
import -window "$main" "$ROOT/docs/window-german.png"

convert "$work/sunset.png" "$work/Output/sunset_color_output.png" -resize 800x500 \
  -bordercolor white -border 10 +append "$ROOT/docs/before-after.png"
echo "Wrote docs/window.png, docs/window-german.png, docs/centre-picker.png and docs/before-after.png"

#!/usr/bin/env bash
# The window's outer size in each mode at start, decorations included, under Xvfb with a real
# window manager (openbox): the offscreen platform has no frames.
# Usage: window_frame_test.sh RUN_DIR
set -euo pipefail
run=$1
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$run" "$work/run"
rm -f "$work/run/Tavrine.Ini" "$work/run/Tavrine.lock"

export DISPLAY=:$((200 + RANDOM % 100))
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & wm=$!
sleep 1

failures=0
outer() {  # outer WINDOW: "WIDTHxHEIGHT" of the window with its frame
  local width height extents
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  echo "$((width + left + right))x$((height + top + bottom))"
}
expect() {  # expect WHAT ACTUAL WANTED
  if [ "$2" = "$3" ]; then
    echo "ok: $1 $2"
  else
    echo "FAIL: $1 is $2, wanted $3"
    failures=$((failures + 1))
  fi
}

sizes=(310x330 185x280 185x210)
for mode in 0 1 2; do
  printf '[Frame]\n40,40,%s\n' "$mode" > "$work/run/Tavrine.Ini"
  "$work/run/tavrine" >/dev/null 2>&1 & app=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL: no window in mode $mode"; exit 1; }
  sleep 1
  expect "mode $mode at start" "$(outer "$window")" "${sizes[$mode]}"
  sleep 1
  expect "mode $mode a second later" "$(outer "$window")" "${sizes[$mode]}"
  kill "$app"; wait "$app" 2>/dev/null || true; app=
done
[ "$failures" -eq 0 ] || exit 1

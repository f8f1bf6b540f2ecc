#!/usr/bin/env bash
# What a screen reader reads of the window, and the window used with keys alone: the program
# under Xvfb and openbox, on a session bus of its own with the accessibility bus, read through
# AT-SPI and driven with xdotool's keys by accessibility_names.py.
# The program runs at TAVRINE_TEST_CLOCK ("YYYY-MM-DD HH:MM:SS" local time), or the test's own day.
# Usage: accessibility_test.sh RUN_DIR FAKETIME_LIB
set -euo pipefail
run=$1
faketime_lib=$2
# Noon of the clock's day: what the reader hears changes with the day, so no midnight may fall
# inside the test.
day=${TAVRINE_TEST_CLOCK:-2026-12-18 12:00:00}
clock="${day%% *} 12:00:00"
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool xprop dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is missing (scripts/setup installs it)"; exit 1; }

work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$run" "$work/run"
rm -f "$work/run/Tavrine.lock"
printf '[Frame]\n40,40,0\n' > "$work/run/Tavrine.Ini"

# Xvfb picks a free display and writes its number: a display another test holds is never shared.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xvfb=$!
# A loaded machine may take seconds to start it (its keymap is compiled at start).
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start"; exit 1; }

# Everything on the session bus lives and ends with dbus-run-session's child.
export HOME=$work XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  set -u
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  # A window mapped before the window manager runs is adopted without the keyboard focus. An
  # openbox that could not open the display (seen on a loaded machine just after the server
  # came up) is started again.
  for _ in 1 2 3; do
    openbox >>"$1/openbox.log" 2>&1 & wm=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_ACTIVE_WINDOW" && break 2
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
  done
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_ACTIVE_WINDOW" || {
    echo "FAIL: openbox did not start"
    sed "s/^/openbox: /" "$1/openbox.log"
    exit 1
  }
  sleep 0.5
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LD_PRELOAD="$3" FAKETIME="@$4" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$1/run/tavrine" >/dev/null 2>&1 & app=$!
  /usr/bin/python3 "$2/accessibility_names.py" "$app" "$1/run" "${4%% *}"; status=$?
  if [ "$status" -ne 0 ]; then
    kill -0 "$wm" 2>/dev/null || echo "openbox is no longer running"
    sed "s/^/openbox: /" "$1/openbox.log"
  fi
  kill "$app" "$wm" "$bus" 2>/dev/null
  wait "$app" 2>/dev/null
  exit $status
' _ "$work" "$here" "$faketime_lib" "$clock"

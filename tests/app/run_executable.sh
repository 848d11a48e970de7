#!/usr/bin/env bash
# run_executable.sh <velloran> <mkdata> <title_probe>: starts a copy of the
# program beside a fresh data directory in an 800 x 600 window, waits until
# the window shows the title's main page, ends it with SIGTERM and expects
# exit code 0 (the sanitizers fail it on any leak).
set -uo pipefail

program=$1
mkdata=$2
probe=$3
[ -n "${DISPLAY:-}" ] || { echo "no display: run through tests/run_on_own_display.sh"; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

mkdir -p "$folder/bin"
cp "$program" "$folder/bin/velloran"
"$mkdata" "$folder/bin/GameData" || { echo "mkdata failed"; exit 1; }
# Windowed: the program's own default is the full screen.
printf '[Video]\r\nFullScreen=0\r\nWinW=800\r\nWinH=600\r\n' >"$folder/bin/skorrel.ini"

# The user's registry file goes to the temporary folder, not the real home.
XDG_CONFIG_HOME="$folder/config" "$folder/bin/velloran" &
pid=$!
# The main window is shown once the boot is through; a quit before that is a
# quit during the boot (which ends with its own code), so wait for it, however
# slow the machine.
shown=0
for _ in $(seq 1 480); do
  if xwininfo -name Velloran 2>/dev/null | grep -q IsViewable; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the program ended by itself with code $?"
  exit 1
fi
if [ "$shown" -eq 0 ]; then
  # A boot that never shows the window is waiting on something (a message
  # box says what): show what is on the screen, then end it.
  echo "the main window was never shown; windows on the display:"
  xwininfo -root -tree 2>/dev/null | grep '"' | head -n 20
  kill -KILL "$pid"
  exit 1
fi
# Then the logo movie plays to its end and the title loads: wait until the
# window shows the title's main page.
window=$(xwininfo -name Velloran | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
titled=0
for _ in $(seq 1 240); do
  if seen=$("$probe" "$window" 2>&1); then titled=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [ "$titled" -eq 0 ]; then
  echo "the title's main page was never shown; last read: ${seen:-nothing}"
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  wait "$pid"
  exit 1
fi
echo "the title shows: $seen"
kill -TERM "$pid"
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end within 30 s of the quit"
  kill -KILL "$pid"
  exit 1
fi
wait "$pid"
code=$?
echo "exit code $code"
[ "$code" -eq 0 ]

#!/usr/bin/env bash
# run_executable.sh <velloran> <mkdata>: starts a copy of the program beside a
# fresh data directory, lets it run its frame loop, ends it with SIGTERM and
# expects exit code 0 (the sanitizers fail it on any leak).
set -uo pipefail

program=$1
mkdata=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: run under xvfb-run"; exit 1; }

folder=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$folder"' EXIT

# A display that can't be reached (seen on a CI machine under xvfb-run) is
# replaced by a private server of our own on loopback TCP, without a cookie.
if ! why=$(xwininfo -root 2>&1 >/dev/null); then
  echo "display $DISPLAY can't be reached (${why:-no reason given}); starting a private one"
  Xvfb -displayfd 3 -listen tcp -noreset -screen 0 1024x768x24 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 1 40); do [ -s "$folder/display" ] && break; sleep 0.25; done
  export DISPLAY="127.0.0.1:$(head -n 1 "$folder/display")"
  if ! xwininfo -root >/dev/null 2>&1; then
    echo "no display can be reached; the private server said:"
    cat "$folder/xvfb.log"
    exit 1
  fi
fi
mkdir -p "$folder/bin"
cp "$program" "$folder/bin/velloran"
"$mkdata" "$folder/bin/GameData" || { echo "mkdata failed"; exit 1; }

# The user's registry file goes to the temporary folder, not the real home.
XDG_CONFIG_HOME="$folder/config" "$folder/bin/velloran" &
pid=$!
# The main window is shown once the boot is through; a quit before that is a
# quit during the boot (which ends with its own code), so wait for it, however
# slow the machine, then let a few seconds of frames run.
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
sleep 2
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

#!/usr/bin/env bash
# run_on_own_display.sh PROGRAM [ARG...]: runs a test program on an X server of
# its own, started for it and ended with it, and answers the program's status.
# Programs sharing a display see what the others do there: a box that takes
# the keyboard leaves another program's window inactive, its fade stopped.
set -uo pipefail

folder=$(mktemp -d)
server=""
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap finish EXIT

# The server picks a free display and writes its number once it takes
# connections. -noreset: by default it resets whenever its last client leaves,
# and a program connecting meanwhile is refused.
mkfifo "$folder/ready"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 \
  3>"$folder/ready" >"$folder/xvfb.log" 2>&1 &
server=$!
if ! read -r -t 60 number <"$folder/ready"; then
  echo "run_on_own_display.sh: the program's own X server did not start; Xvfb said:"
  cat "$folder/xvfb.log"
  exit 1
fi
export DISPLAY=":$number"
# The program's windows go to this server, never to a desktop's compositor.
unset WAYLAND_DISPLAY
"$@"

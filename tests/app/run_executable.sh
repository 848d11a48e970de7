#!/usr/bin/env bash
# run_executable.sh <velloran> <mkdata>: starts a copy of the program beside a
# fresh data directory, lets it run its frame loop, ends it with SIGTERM and
# expects exit code 0 (the sanitizers fail it on any leak).
set -uo pipefail

program=$1
mkdata=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: run under xvfb-run"; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/bin"
cp "$program" "$folder/bin/velloran"
"$mkdata" "$folder/bin/GameData" || { echo "mkdata failed"; exit 1; }

# The user's registry file goes to the temporary folder, not the real home.
XDG_CONFIG_HOME="$folder/config" "$folder/bin/velloran" &
pid=$!
# The main window is shown once the boot is through; a quit before that is a
# quit during the boot (which ends with its own code), so wait for it, however
# slow the machine, then let a few seconds of frames run.
for _ in $(seq 1 240); do
  xwininfo -name Velloran 2>/dev/null | grep -q IsViewable && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the program ended by itself with code $?"
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
code=$?
echo "exit code $code"
[ "$code" -eq 0 ]

#!/usr/bin/env bash
# The desktop client's windows on a virtual X display with a plain window manager, as a
# person on an ordinary desktop sees them: starts Xvfb and openbox, the local test server
# with an account, and the desktop client's picture tour against it, which signs in and
# walks its windows in the light and then the dark scheme. The tour reads each window (sign-in, main window and tabs, New
# Message, Request Files, link options, every preferences pane, the application menu, a
# row's menus, the menu-bar panel, an alert, and the returning user's sign-in after Sign Out)
# from the screen and fails when one lies outside the screen, shows a single colour, or has
# a control reaching past its edges. Then VantoraMail's compose window with the panel beside
# it must lie inside the screen, and a second start must bring the running client's minimised
# window forward. The pictures stay in OUTPUT.
#   onscreen-check.sh VANTORA_DESKTOP VNT_TESTSERVER OUTPUT
# Exits 77 (skipped) when Xvfb or openbox is missing.
set -euo pipefail
source "$(dirname "$0")/../../scripts/private-test-server.sh"
source "$(dirname "$0")/virtual-display.sh"
desktop=$1
testserver=$2
shots=$3

require_tools Xvfb openbox

make_work_folder

start_virtual_display "$work"

use_private_home "$work"
email=onscreen@example.com
start_test_server "$testserver" "$work" "$email"
pids+=("$server_pid")

rm -rf "$shots"
status=0
printf '%s\n' "$password" | "$desktop" --screenshots "$shots" \
  --server "$base_url" --email "$email" --password-stdin --memory-keychain --ca-file "$ca_file" \
  --timeout 60 || status=$?

# Waits up to 60 seconds for a command to succeed.
wait_until() {
  for _ in $(seq 1 600); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
# Fails the check with a reason.
problem() {
  echo "onscreen: $*" >&2
  status=1
}
# The window manager's frame of the visible window named NAME lies inside the 1280x800 screen.
inside_screen() {
  local id x y width height
  id=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
  [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p' |
    tr 'A-Z' 'a-z')"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 1280 ] && [ $((y + height)) -le 800 ]
}

# VantoraMail signed in: Mail's compose window with the message's fields and the panel's
# window beside it, both inside the screen.
mail="$(dirname "$desktop")/VantoraMail"
printf '%s\n' "$password" | "$mail" --server "$base_url" --email "$email" --password-stdin --memory-keychain \
  --ca-file "$ca_file" --timeout 60 >"$work/mail.out" 2>"$work/mail.err" &
mail_pid=$!
pids+=("$mail_pid")
if ! wait_until grep -q '^panel: main$' "$work/mail.out"; then
  problem "VantoraMail did not show its main view:"
  cat "$work/mail.out" "$work/mail.err" >&2
else
  for name in "New Message" "Vantora"; do
    inside_screen "$name" || problem "VantoraMail's window $name is not inside the screen"
  done
  mkdir -p "$shots"
  import -window root "$shots/vantora-mail.png" && echo "$shots/vantora-mail.png"
fi
kill "$mail_pid" 2>/dev/null || true

# A second start brings the running client's minimised window forward, restored and active.
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  "$desktop" --keep-running >"$work/instance.out" 2>&1 &
  instance_pid=$!
  pids+=("$instance_pid")
  shown() { xdotool search --onlyvisible --pid "$instance_pid" | head -n 1; }
  has_window() { [ -n "$(shown)" ]; }
  if ! wait_until has_window; then
    problem "the running client showed no window"
  else
    window=$(shown)
    # grep reads to the end: xprop cut short would fail the pipeline.
    hidden() { xprop -id "$window" _NET_WM_STATE | grep _NET_WM_STATE_HIDDEN >/dev/null; }
    restored() { ! hidden; }
    active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
    xdotool windowminimize "$window" || problem "xdotool could not minimise the client's window"
    wait_until hidden || problem "openbox did not minimise the client's window"
    "$desktop" >>"$work/instance.out" 2>&1 || problem "the second start failed: $(cat "$work/instance.out")"
    wait_until restored || problem "the second start left the client's window minimised"
    wait_until active || problem "the second start did not make the client's window active"
    mkdir -p "$shots"
    import -window root "$shots/brought-forward.png" && echo "$shots/brought-forward.png"
  fi
  kill "$instance_pid" 2>/dev/null || true
fi
echo "pictures: $shots"
exit "$status"

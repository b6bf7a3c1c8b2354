#!/usr/bin/env bash
# The desktop client's windows on a virtual X display with a plain window manager, as a
# person on an ordinary desktop sees them: starts Xvfb and openbox, the local test server
# with an account, and the desktop client's picture tour against it, which signs in and
# walks its windows in the light and then the dark scheme. The tour reads each window (sign-in, main window and tabs, New
# Message, Request Files, link options, every preferences pane, the application menu, a
# row's menus, the menu-bar panel, an alert, and the returning user's sign-in after Sign Out)
# from the screen and fails when one lies outside the screen, shows a single colour, or has
# a control reaching past its edges. The pictures stay in OUTPUT.
#   onscreen-check.sh VANTORA_DESKTOP VNT_TESTSERVER OUTPUT
# Exits 77 (skipped) when Xvfb or openbox is missing.
set -euo pipefail
source "$(dirname "$0")/../../scripts/private-test-server.sh"
desktop=$1
testserver=$2
shots=$3

for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# openbox with its defaults; it names itself on the root window once it manages the screen.
HOME="$work" openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

use_private_home "$work"
email=onscreen@example.com
start_test_server "$testserver" "$work" "$email"
pids+=("$server_pid")

rm -rf "$shots"
status=0
printf '%s\n' "$password" | "$desktop" --screenshots "$shots" \
  --server "$base_url" --email "$email" --password-stdin --memory-keychain --ca-file "$ca_file" \
  --timeout 60 || status=$?
echo "pictures: $shots"
exit "$status"

#!/usr/bin/env bash
# The desktop client's windows on a virtual X display with a plain window manager, as a
# person on an ordinary desktop sees them: starts Xvfb and openbox, the local test server
# with an account, and the desktop client's picture tour against it, which signs in and
# walks its windows in the light and then the dark scheme. The tour reads each window (sign-in, main window and tabs, New
# Message, Request Files, link options, every preferences pane, the application menu, a
# row's menus, the menu-bar panel, an alert) from the screen and fails when one lies outside
# the screen or shows a single colour. The pictures stay in OUTPUT.
#   onscreen-check.sh VANTORA_DESKTOP VNT_TESTSERVER OUTPUT
# Exits 77 (skipped) when Xvfb or openbox is missing.
set -euo pipefail
source "$(dirname "$0")/../../scripts/private-test-server.sh"
source "$(dirname "$0")/virtual-display.sh"
desktop=$1
testserver=$2
shots=$3

require_tools Xvfb openbox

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
echo "pictures: $shots"
exit "$status"

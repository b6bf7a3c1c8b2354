#!/usr/bin/env bash
# What a screen reader on Linux gets from the desktop client, read where it reads it: on the
# accessibility bus. Starts Xvfb and openbox, a private session bus with the accessibility bus
# (at-spi-bus-launcher, which starts at-spi2-registryd), a recorder of every message on that
# bus, the local test server with an account, and the desktop client; then
# accessibility-bus-check.py signs in through the screen reader's interfaces and the keyboard
# and checks the windows' trees, the announcements, the rows and that no typed character of a
# password went out on the bus.
#   accessibility-bus-check.sh VANTORA_DESKTOP VNT_TESTSERVER OUTPUT
# OUTPUT keeps the trees as read on the bus and the recorded messages. Exits 77 (skipped)
# only when the display or the buses cannot start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
desktop=$1
testserver=$2
output=$3

skip() {
  echo "skipped: $*"
  exit 77
}

# A session bus of this run's own; the accessibility bus hangs from it.
if [ "${VNT_A11Y_SESSION:-}" != 1 ]; then
  command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is not installed"
  VNT_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb openbox xdotool dbus-monitor dbus-send gdbus "$launcher"; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup.sh installs it)"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed (scripts/setup.sh installs it)"

source "$here/../../scripts/private-test-server.sh"
source "$here/virtual-display.sh"
make_work_folder
# The accessibility bus's socket lies in the runtime folder: this run's own.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"

start_virtual_display "$work" 77

"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
bus=
for _ in $(seq 1 100); do
  bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' ') || true
  [ -n "$bus" ] && break
  sleep 0.1
done
[ -n "$bus" ] || skip "the accessibility bus did not start: $(cat "$work/launcher.log")"
# The registry, which screen readers and Qt's bridge talk to, starts on the first call.
registry=
for _ in $(seq 1 100); do
  if gdbus call --address "$bus" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/registry \
    --method org.a11y.atspi.Registry.GetRegisteredEvents >/dev/null 2>&1; then
    registry=yes
    break
  fi
  sleep 0.1
done
[ -n "$registry" ] || skip "at-spi2-registryd did not answer on the accessibility bus"

rm -rf "$output"
mkdir -p "$output"
dbus-monitor --address "$bus" --monitor >"$output/bus.log" 2>"$work/monitor.err" &
pids+=($!)
sleep 0.5
kill -0 "${pids[-1]}" 2>/dev/null || skip "dbus-monitor could not watch the accessibility bus: $(cat "$work/monitor.err")"

use_private_home "$work"
email=reader@example.com
start_test_server "$testserver" "$work" "$email"
pids+=("$server_pid")

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$desktop" --memory-keychain --ca-file "$ca_file" >"$output/desktop.log" 2>&1 &
pids+=($!)

status=0
VNT_A11Y_BUS="$bus" VNT_DESKTOP="$desktop" VNT_SERVER="$base_url" VNT_EMAIL="$email" VNT_PASSWORD="$password" \
  VNT_FILES="$work/files" VNT_OUTPUT="$output" VNT_DESKTOP_PID="${pids[-1]}" \
  /usr/bin/python3 "$here/accessibility-bus-check.py" || status=$?
echo "trees and the recorded bus: $output"
exit "$status"

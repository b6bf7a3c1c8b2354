#!/usr/bin/env bash
# The question before a password goes over plain HTTP, on a virtual X display with openbox, as
# a person meets it: the desktop client signs in to a local test server that speaks plain
# HTTP only, on the standard HTTP port with nothing on the HTTPS one, typed without a scheme;
# its HTTPS attempt is refused, and before the password goes in the clear the question
# shows. Return is pressed on it, as a person pressing on would. Return answers Cancel: the
# server's login must never be reached. A picture of the question stays in OUTPUT.
#   plain-http-question.sh VANTORA_DESKTOP VNT_TESTSERVER OUTPUT
# Exits 77 (skipped) when Xvfb, openbox or xdotool is missing, when port 80 cannot be taken
# (another server, or no right to it) or when something answers on port 443.
set -euo pipefail
source "$(dirname "$0")/../../scripts/private-test-server.sh"
source "$(dirname "$0")/virtual-display.sh"
desktop=$1
testserver=$2
shots=$3

require_tools Xvfb openbox xdotool xprop

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
if [ "$(id -u)" != 0 ] && [ "$(cat /proc/sys/net/ipv4/ip_unprivileged_port_start 2>/dev/null || echo 1024)" -gt 80 ]; then
  echo "skipped: no right to take port 80"
  exit 77
fi
if answers 80 || answers 443; then
  echo "skipped: ports 80 and 443 of 127.0.0.1 are not free"
  exit 77
fi

make_work_folder

fail() {
  echo "FAILED: $*" >&2
  echo "--- the client:" >&2
  cat "$work/desktop.log" >&2 || true
  echo "--- the server:" >&2
  cat "$work/server.log" >&2 || true
  exit 1
}

# The dialog windows shown now: the question, or an alert that shows instead of it.
dialogs() {
  local window
  for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG'; then
      echo "$window"
    fi
  done
}

start_virtual_display "$work"
use_private_home "$work"
email=onscreen@example.com
start_test_server "$testserver" "$work" "$email" http 80
pids+=("$server_pid")

# Typed as a person types an address: no scheme, and so no port either.
address=$(printf '%s' "${base_url#http://}" | sed 's|^\([^/:]*\):80|\1|')
# A session bus of its own: the client is the only instance there.
printf '%s\n' "$password" | dbus-run-session -- "$desktop" --server "$address" --email "$email" \
  --password-stdin --memory-keychain --timeout 30 >"$work/desktop.log" 2>&1 &
pids+=($!)

question=
for _ in $(seq 1 600); do
  question=$(dialogs | head -n 1)
  [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || fail "the question before a password over plain HTTP did not show"
grep -q ' /api/v1/login ' "$work/server.log" && fail "the password was sent before the question was answered"

mkdir -p "$shots"
xdotool windowactivate --sync "$question" 2>/dev/null || true
sleep 0.5
if command -v import >/dev/null 2>&1; then
  import -window root "$shots/plain-http-question.png" || true
fi
# Return where the keyboard is, as a person presses it.
xdotool key --clearmodifiers Return

for _ in $(seq 1 100); do
  [ -z "$(dialogs)" ] && break
  sleep 0.1
done
[ -z "$(dialogs)" ] || fail "Return did not answer the question"
# The client's log tells which alert was answered, and how.
answer=
for _ in $(seq 1 100); do
  answer=$(grep -rhao 'without encryption: [a-z]*' "$XDG_DATA_HOME" | tail -n 1 || true)
  [ -n "$answer" ] && break
  sleep 0.1
done
[ -n "$answer" ] || fail "the alert answered was not the question before a password over plain HTTP"
# Time for a sign-in that Return might have let go to reach the server.
sleep 3
if grep ' /api/v1/login ' "$work/server.log"; then
  fail "Return on the question sent the password over plain HTTP"
fi
[ "$answer" = "without encryption: cancel" ] || fail "Return on the question answered: $answer"
echo "Return on the question answered Cancel; nothing reached the server's login. Picture: $shots"

#!/usr/bin/env bash
# Runs CTest in a build folder inside a private D-Bus session that also runs an unlocked,
# throwaway keyring daemon, for the tests that use the Secret Service (they skip with a
# message when none answers). Works without a desktop session, also as root.
set -euo pipefail
build=$1
shift

if [ "${VNT_TEST_SESSION:-}" != 1 ] && command -v dbus-run-session >/dev/null 2>&1; then
  VNT_TEST_SESSION=1 exec dbus-run-session -- bash "$0" "$build" "$@"
fi

if [ "${VNT_TEST_SESSION:-}" = 1 ] && command -v gnome-keyring-daemon >/dev/null 2>&1; then
  keyring_home=$(mktemp -d)
  trap 'rm -rf "$keyring_home"' EXIT
  mkdir -m 700 "$keyring_home/run"
  # The keyring lives in its own folders with a password made for this run only, and is
  # unlocked as the daemon starts; it goes away with the session bus.
  password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  if ! printf '%s' "$password" |
    HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run" \
      gnome-keyring-daemon --unlock --components=secrets >"$keyring_home/daemon.log" 2>&1; then
    echo "note: the keyring daemon did not start; the keychain tests will skip" >&2
    cat "$keyring_home/daemon.log" >&2
  fi
  unset password
  status=0
  ctest --test-dir "$build" --output-on-failure "$@" || status=$?
  exit "$status"
fi

exec ctest --test-dir "$build" --output-on-failure "$@"

#!/usr/bin/env bash
# Runs CTest in a build folder, with a private D-Bus session for the tests that talk to it.
set -euo pipefail
build=$1
shift
if command -v dbus-run-session >/dev/null 2>&1; then
  exec dbus-run-session -- ctest --test-dir "$build" --output-on-failure "$@"
fi
exec ctest --test-dir "$build" --output-on-failure "$@"

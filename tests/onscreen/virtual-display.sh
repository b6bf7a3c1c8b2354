# Sourced by the on-screen checks: a virtual X display of their own with a plain window
# manager, as a person on an ordinary desktop has.

# Exits 77 (skipped) unless every tool named is installed.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

# Makes the check's work folder (in `work`) and an empty `pids` array; at exit every process
# in pids is ended, last started first, and the folder removed.
make_work_folder() {
  work=$(mktemp -d)
  pids=()
  trap end_processes_and_remove_work EXIT
}

end_processes_and_remove_work() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}

# Starts Xvfb on a free display number (it tells the number it picked) and openbox on it,
# with their logs in WORK; exports DISPLAY for Qt's X11 platform and appends both processes
# to the caller's pids array, last to end first. Exits with Xvfb's log when it does not start,
# with the status given (1 unless told; 77 for a check that is skipped without a display).
start_virtual_display() {
  local work=$1 failure=${2:-1}
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit "$failure"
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
}

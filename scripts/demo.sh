#!/usr/bin/env bash
# The client's main job, end to end on this machine: builds the desktop application and the
# local server, starts the server on a free loopback port (HTTPS, with a certificate
# authority of its own) with a demo account, signs the desktop application in to it, uploads
# a sample file into the file-link list, prints the file's link and stops the server.
#   scripts/demo.sh [FILE...]     uploads the files given instead of the sample (paths are
#                                 taken from the folder the script is started in)
# VNT_DEMO_BUILD names another build folder to use (one already configured is built as it
# is), VNT_JOBS the number of parallel build jobs (default: every processor).
# Everything the run leaves (account, logs, the server's CA) stays in a temporary folder
# that is removed at the end; the API key is kept in memory only.
set -euo pipefail

# The files as the caller named them, before the script changes folder.
files=()
for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "demo: no such file: $file" >&2
    exit 2
  fi
  files+=("$(realpath -- "$file")")
done
cd "$(dirname "$0")/.."

# Whether a package of the setup script's list is not installed yet.
packages_missing() {
  local package
  for package in $(sed -n '/^packages=(/,/^)/{/^packages=(/d;/^)/d;p;}' scripts/setup.sh); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || return 0
  done
  return 1
}
if packages_missing; then
  if [ "$(id -u)" -eq 0 ]; then
    bash scripts/setup.sh
  elif command -v sudo >/dev/null 2>&1; then
    sudo bash scripts/setup.sh
  else
    echo "demo: packages are missing; run scripts/setup.sh as root" >&2
    exit 1
  fi
fi

build=${VNT_DEMO_BUILD:-build/demo}
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVNT_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j "${VNT_JOBS:-$(nproc)}" --target VantoraDesktop vnt-testserver

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A home of the run's own, so that the demo touches none of the user's files.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"

email=demo@example.com
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
# Port 0: the system picks a free port, which the server prints with its base URL.
"$build/tools/testserver/vnt-testserver" --port 0 --https --cert-dir "$work/ca" \
  --user "$email:$password" >"$work/server.log" 2>&1 &
server_pid=$!
base_url=
for _ in $(seq 1 100); do
  base_url=$(sed -n 's/^Base URL: //p' "$work/server.log")
  [ -n "$base_url" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "demo: the server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
ca_file=$(sed -n 's/^CA file: //p' "$work/server.log")
if [ -z "$base_url" ] || [ -z "$ca_file" ]; then
  echo "demo: the server did not tell its address" >&2
  exit 1
fi
echo "Server: $base_url (account $email)"

if [ ${#files[@]} -eq 0 ]; then
  sample="$work/Quarterly report.txt"
  printf 'Quarterly report\n\nShared through a file link.\n' >"$sample"
  files=("$sample")
fi

echo "Signing in and uploading: ${files[*]}"
printf '%s\n' "$password" | "$build/apps/VantoraDesktop" --headless --server "$base_url" --email "$email" \
  --password-stdin --memory-keychain --ca-file "$ca_file" --timeout 120 -- "${files[@]}"

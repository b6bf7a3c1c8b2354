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
source "$(dirname "$0")/private-test-server.sh"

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

use_private_home "$work"
email=demo@example.com
start_test_server "$build/tools/testserver/vnt-testserver" "$work" "$email"
echo "Server: $base_url (account $email)"

if [ ${#files[@]} -eq 0 ]; then
  sample="$work/Quarterly report.txt"
  printf 'Quarterly report\n\nShared through a file link.\n' >"$sample"
  files=("$sample")
fi

echo "Signing in and uploading: ${files[*]}"
printf '%s\n' "$password" | "$build/apps/VantoraDesktop" --headless --server "$base_url" --email "$email" \
  --password-stdin --memory-keychain --ca-file "$ca_file" --timeout 120 -- "${files[@]}"

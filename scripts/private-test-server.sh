# Sourced by the scripts that run the client against the local test server in a home of
# their own (the demo, the on-screen check).

# Points HOME and the XDG folders into WORK, so that the run touches none of the user's files.
use_private_home() {
  local work=$1
  export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
}

# Starts TESTSERVER over HTTPS, with a certificate authority of its own in WORK/ca, on a free
# loopback port (port 0: the server prints the one the system picked with its base URL), with
# the account EMAIL and a password made for this run; with a fourth argument "http", over
# plain HTTP only (no CA file then), and with a fifth on that port. Sets password,
# server_pid, base_url and ca_file; exits with the server's log when it does not start. The
# server logs each request it answers.
start_test_server() {
  local testserver=$1 work=$2 email=$3 scheme=${4:-https} port=${5:-0}
  local tls=(--https --cert-dir "$work/ca")
  [ "$scheme" = http ] && tls=()
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  "$testserver" --port "$port" "${tls[@]}" \
    --user "$email:$password" >"$work/server.log" 2>&1 &
  server_pid=$!
  base_url=
  for _ in $(seq 1 100); do
    base_url=$(sed -n 's/^Base URL: //p' "$work/server.log")
    [ -n "$base_url" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  ca_file=$(sed -n 's/^CA file: //p' "$work/server.log")
  if [ -z "$base_url" ] || { [ "$scheme" != http ] && [ -z "$ca_file" ]; }; then
    echo "the test server did not start:" >&2
    cat "$work/server.log" >&2
    kill "$server_pid" 2>/dev/null || true
    exit 1
  fi
}

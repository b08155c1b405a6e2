#!/usr/bin/env bash
# Runs one client program against the driver: a host stand-in of its own on
# a fresh data folder, the built driver registered with the data source
# KVCLIENT in private unixODBC files, and the program with KVCLIENT_DSN,
# KVCLIENT_USER and KVCLIENT_PASSWORD set; the data source keeps journals,
# so that a rollback takes work back. KVCLIENT_LITERAL_DSN names the same
# host with literals left in the statement text (AutoParameterize=No).
# KVCLIENT_HOST_ARGS, when set, adds its words to the stand-in's options.
# KVCLIENT_HOST_DATA names the stand-in's data folder.
# Everything goes when it ends.
#   run_client.sh BIN_DIR SOURCE_DIR PROGRAM [ARGUMENTS ...]
set -euo pipefail
bin=$(cd "$1" && pwd) top=$(cd "$2" && pwd)
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/kvclient-XXXXXX")
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
export KVCLIENT_DSN=KVCLIENT KVCLIENT_LITERAL_DSN=KVCLIENTLIT KVCLIENT_USER=CLIENT KVCLIENT_PASSWORD=CLIENT1
export KVCLIENT_HOST_DATA=$work/host

# The stand-in's first line names its port.
read -r -a host_args <<<"${KVCLIENT_HOST_ARGS:-}"
coproc HOST { exec "$bin/kvhost" --data "$work/host" "${host_args[@]}" --user-file - <<<"$KVCLIENT_USER:$KVCLIENT_PASSWORD" 2>/dev/null; }
host_pid=$HOST_PID
trap 'kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
exec {host_out}<&"${HOST[0]}"
read -r first <&"$host_out" || { echo "run_client: the host stand-in did not start" >&2; exit 1; }
cat <&"$host_out" >/dev/null &
bash "$top/tools/kvodbc-register.sh" "$work" "$bin/KVODBC.so" "$KVCLIENT_DSN" ConnectionType=TCP/IP \
  System=127.0.0.1 "Port=${first##*:}" UseJournals=Yes
bash "$top/tools/kvodbc-register.sh" "$work" "$bin/KVODBC.so" "$KVCLIENT_LITERAL_DSN" ConnectionType=TCP/IP \
  System=127.0.0.1 "Port=${first##*:}" UseJournals=Yes AutoParameterize=No

# A driver built with the sanitizers loads into a program built without
# them only with their runtime loaded first; the program's own leaks are
# not the driver's.
deps=$(ldd "$bin/KVODBC.so")
if [[ $deps == *libasan* ]] && asan=$(gcc -print-file-name=libasan.so) && [ -f "$asan" ]; then
  export LD_PRELOAD=$asan ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
fi
"$@"

#!/usr/bin/env bash
# Runs one client program against the bridge: the driver registered with
# the data sources OJH2 (an H2 file), OJLITE (a SQLite file) and OJBAD (an H2
# file that is not there, so its connect is refused) in private unixODBC
# files, and SQLite's own driver (KV_SQLITE_ODBC) with OJLITEREF on the same
# SQLite file; the program runs with KVCLIENT_FOLDER set. A VM warning under
# -Xcheck:jni fails the run. Everything goes when it ends.
#   run_client.sh DRIVER PROGRAM [ARGUMENTS ...]
set -euo pipefail
driver=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ojclient-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$here/ojdbc-register.sh" "$work" "$driver" OJH2 "jdbc:h2:$work/h2" OJLITE "jdbc:sqlite:$work/lite.db" \
  OJBAD "jdbc:h2:$work/missing;IFEXISTS=TRUE"
printf '[SQLite3]\nDriver=%s\n' "$KV_SQLITE_ODBC" >> "$work/odbcinst.ini"
printf '[OJLITEREF]\nDriver=SQLite3\nDatabase=%s\n' "$work/lite.db" >> "$work/odbc.ini"
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini KVCLIENT_FOLDER=$work JAVA_TOOL_OPTIONS=-Xcheck:jni
# The VM handles these signals itself and frees nothing at exit.
export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:use_sigaltstack=0:detect_leaks=0
if [[ $(ldd "$driver") == *libasan* ]] && asan=$(gcc -print-file-name=libasan.so) && [ -f "$asan" ]; then
  export LD_PRELOAD=$asan
fi
"$@"
if grep -q WARNING "$work/trace.log" 2>/dev/null; then
  echo "run_client: the VM warned:" >&2
  grep WARNING "$work/trace.log" >&2
  exit 1
fi

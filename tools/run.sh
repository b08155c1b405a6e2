#!/usr/bin/env bash
# The run command: builds the suite optimised and without sanitizers (in
# build-run/, in batches of files as the test command does), starts the host
# stand-in on a free loopback port with its data in the user's state folder
# (kept across runs), registers the Kestrova ODBC
# driver with the data source "Kestrova Host Demo" and the SQLite data source
# "Kestrova Demo" (which holds the demo catalog) in the user's own unixODBC
# files (never the machine's), and opens the administration console TRBMGR on
# them, with the OLAP client stand-in (standins/olap) serving the OLAP server
# "localhost". The stand-in stops when this script ends.
#   bash tools/run.sh            as above; with no display, TRBMGR is shown under Xvfb for a
#                                picture and, at a terminal, the stand-in runs until Enter
#   bash tools/run.sh --transfer the same set-up, with the transfer editor KVRX32 in place of
#                                TRBMGR: "Kestrova Host Demo" offered as control server, the
#                                SQLite "Kestrova Demo" mapped on the host so that it verifies
#                                as a source; with no display, shown under Xvfb for a picture
#   bash tools/run.sh --check    the same set-up; KVODBCTC lists its data sources (offscreen), TRBMGR
#                                and KVRX32 start and end offscreen
# KV_RUN_BUILD names a build folder to use as it is, without building.
# KV_DEMO_USER and KV_DEMO_PASSWORD name the stand-in's demo sign-on (DEMO, DEMO1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=${1:-}
user=${KV_DEMO_USER:-DEMO}
password=${KV_DEMO_PASSWORD:-DEMO1}

build_optimised() {
  bash tools/install-deps.sh
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF -DKV_UNITY=ON "${launcher[@]}" >/dev/null
  cmake --build build-run -j "$(nproc)" --target KVODBCTC KVODBC KVODBCDLG KVO32ENU KVTCP32 KVINSTHLP kvhost \
    TRBMGR KVA32ENU KVOEMENU kvolapstand kvolapfixture KVRX32 KVD32ENU KVMDLR32 KVQ32ENU PVAPI32
}

if [ -n "${KV_RUN_BUILD:-}" ]; then
  bin=$(cd "$KV_RUN_BUILD" && pwd)/bin
else
  build_optimised
  bin=$top/build-run/bin
fi

state=${XDG_STATE_HOME:-$HOME/.local/state}/kestrova
odbc=${XDG_CONFIG_HOME:-$HOME/.config}/kestrova/odbc
mkdir -p "$state" "$odbc"
chmod 0700 "$state" "$odbc"
export ODBCSYSINI=$odbc ODBCINI=$odbc/odbc.ini
touch "$odbc/odbcinst.ini" "$odbc/odbc.ini"
demo_db=$state/demo.db

# The stand-in's first line names its port; it runs until this script ends.
# The demo user has security-administrator authority: the console shows what an administrator sees.
# The host maps the SQLite demo source in its data-source mapping table (JDBCODBC).
coproc HOST { exec "$bin/kvhost" --data "$state/host-demo" --demo-catalog --demo-sqlite "$demo_db" --user-file - \
  --special-authority "$user:*ALLOBJ *SECADM" <<<"$user:$password"; }
host_pid=$HOST_PID
trap 'kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true' EXIT
exec {host_out}<&"${HOST[0]}"
read -r first <&"$host_out" || { echo "run: the host stand-in did not start" >&2; exit 1; }
port=${first##*:}
cat <&"$host_out" >/dev/null &

# The driver through its installer helper, then the two data sources.
"$bin/KVINSTHLP"
bash tools/kvodbc-register.sh "$odbc" "$bin/KVODBC.so" "Kestrova Host Demo" "Description=The host stand-in" \
  ConnectionType=TCP/IP System=127.0.0.1 "Port=$port" OptimizedConnectionLimit=2
sqlite_driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so
if ! grep -q '^\[SQLite3\]' "$odbc/odbcinst.ini"; then
  printf '[SQLite3]\nDescription=SQLite3 ODBC driver\nDriver=%s\n' "$sqlite_driver" > "$odbc/sqlite.tmpl"
  odbcinst -i -d -f "$odbc/sqlite.tmpl" >/dev/null
fi
if [ ! -f "$demo_db" ]; then
  sqlite3 "$demo_db" "CREATE TABLE items (id INTEGER, name VARCHAR(20), note VARCHAR(40));
    INSERT INTO items VALUES (1, 'b', 'first'), (2, 'A', NULL), (3, 'c', 'third');"
  chmod 0600 "$demo_db"
fi
# The demo catalog the console reads from the demo data source.
cat Kvcomp/dinf/demo/tables_columns.sql Kvcomp/dinf/demo/catalog_kinds.sql admin/demo/console_demo.sql | sqlite3 "$demo_db"
printf '[Kestrova Demo]\nDriver=SQLite3\nDatabase=%s\n' "$demo_db" > "$odbc/demo.tmpl"
odbcinst -i -s -l -f "$odbc/demo.tmpl" >/dev/null

# The OLAP client stand-in, linked where the console looks for the client
# library, and the server the demo's OLAP database names (localhost).
olap=$state/olap
mkdir -p "$olap/client/bin" "$olap/servers"
ln -sf "$bin/kvolapstand.so" "$olap/client/bin/essapin.so"
"$bin/kvolapfixture" "$olap/servers" localhost standins/olap/demo.outline
export ARBORPATH=$olap/client KV_OLAP_ROOT=$olap/servers

# Qt says this at every start in a session with no runtime folder (root, a
# container) and then uses a private one of its own: not news to a user.
without_qt_notice() {
  { "$@" 2>&1 1>&3 3>&- | { grep -v '^QStandardPaths: XDG_RUNTIME_DIR not set\|^This plugin does not support' >&2 || true; }; } 3>&1
}

if [ "$mode" = "--check" ]; then
  echo "Data sources set up in $odbc/odbc.ini (name: driver):"
  for name in "Kestrova Host Demo" "Kestrova Demo"; do
    odbcinst -q -s -n "$name" >/dev/null 2>&1 || { echo "run: $name is not set up" >&2; exit 1; }
    printf '  %s: %s\n' "$name" "$(odbcinst -q -s -n "$name" | sed -n 's/^Driver=//p')"
  done
  # KVODBCTC lists the suite driver's own data sources with its connection
  # counters; the list shows no window, so it needs no display.
  listed=$(QT_QPA_PLATFORM=offscreen without_qt_notice "$bin/KVODBCTC" --list)
  echo "KVODBCTC's list of the Kestrova driver's data sources (name, parked connections, active connections):"
  sed 's/^/  /' <<<"$listed"
  grep -q "^Kestrova Host Demo	" <<<"$listed" || { echo "run: Kestrova Host Demo is not listed" >&2; exit 1; }
  # The console starts on the same set-up, shows itself offscreen for a picture and ends.
  picture=$(mktemp --suffix=.png)
  QT_QPA_PLATFORM=offscreen without_qt_notice "$bin/TRBMGR" --screenshot "$picture" ||
    { echo "run: TRBMGR did not start" >&2; exit 1; }
  [ -s "$picture" ] || { echo "run: TRBMGR showed nothing" >&2; exit 1; }
  rm -f "$picture"
  echo "TRBMGR started and ended"
  # The transfer editor the same way: its control-server dialog over its main frame, then Cancel.
  QT_QPA_PLATFORM=offscreen without_qt_notice "$bin/KVRX32" --screenshot "$picture" ||
    { echo "run: KVRX32 did not start" >&2; exit 1; }
  [ -s "$picture" ] || { echo "run: KVRX32 showed nothing" >&2; exit 1; }
  rm -f "$picture"
  echo "KVRX32 started and ended"
  exit 0
fi

# The stand-in and the isql line serve only while this script waits.
tell_sign_on() {
  echo "The host stand-in listens on 127.0.0.1:$port; sign on as $user with password $password."
  echo "$1: ODBCSYSINI=$odbc ODBCINI=$odbc/odbc.ini isql -v 'Kestrova Host Demo' $user $password"
}

program=TRBMGR
opening="Opening the explorer's \"Kestrova Host Demo\" shows the driver's sign-on"
if [ "$mode" = "--transfer" ]; then
  program=KVRX32
  opening="Choosing \"Kestrova Host Demo\" as control server shows the driver's sign-on"
fi
if [ -n "${DISPLAY:-}" ]; then
  echo "$opening: user $user, password $password."
  tell_sign_on "While $program is open, from isql"
  without_qt_notice "$bin/$program"
  exit
fi
picture_name=$(tr '[:upper:]' '[:lower:]' <<<"$program").png
shot=$top/build-run/$picture_name
[ -n "${KV_RUN_BUILD:-}" ] && shot=$KV_RUN_BUILD/$picture_name
without_qt_notice xvfb-run -a -s "-screen 0 1280x900x24" "$bin/$program" --screenshot "$shot"
echo "No display: $program was shown under Xvfb; its picture is $shot"
if [ -t 0 ]; then
  tell_sign_on "Until you press Enter, from isql"
  read -r _ || true
fi

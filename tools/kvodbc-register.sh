#!/usr/bin/env bash
# Registers the Kestrova ODBC driver and data sources in a private pair of
# ini files, never the machine's own: odbcinst.ini in FOLDER (ODBCSYSINI) and
# FOLDER/odbc.ini (ODBCINI).
#   kvodbc-register.sh FOLDER DRIVER_PATH                      the driver
#   kvodbc-register.sh FOLDER DRIVER_PATH DSN [KEY=VALUE ...]   and a data source
set -euo pipefail
folder=$1 driver=$2
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
template=$top/Kvodbc/kvodbc/driver/kvodbc-odbcinst.ini.in
export ODBCSYSINI=$folder ODBCINI=$folder/odbc.ini
mkdir -p "$folder"
touch "$folder/odbcinst.ini" "$folder/odbc.ini"
if ! grep -q '^\[Kestrova ODBC\]' "$folder/odbcinst.ini"; then
  setup=$(dirname "$driver")/KVODBCDLG.so
  sed "s|@KVODBC_DRIVER@|$driver|g; s|@KVODBC_SETUP@|$setup|g" "$template" | grep -v '^#' > "$folder/driver.tmpl"
  odbcinst -i -d -f "$folder/driver.tmpl" >/dev/null
fi
[ $# -eq 0 ] && exit 0
dsn=$1
shift
{
  echo "[$dsn]"
  echo "Driver=Kestrova ODBC"
  for pair in "$@"; do echo "$pair"; done
} > "$folder/dsn.tmpl"
odbcinst -i -s -l -f "$folder/dsn.tmpl" >/dev/null

#!/usr/bin/env bash
# Registers the bridge driver, as its own Setup, and data sources in a
# private pair of unixODBC files: FOLDER/odbcinst.ini (ODBCSYSINI) and
# FOLDER/odbc.ini (ODBCINI). The driver writes its VM's messages to
# FOLDER/trace.log.
#   ojdbc-register.sh FOLDER DRIVER_PATH [DSN URL ...]
set -euo pipefail
folder=$1 driver=$2
shift 2
mkdir -p "$folder"
{
  echo "[Kestrova ODBC New]"
  echo "Driver=$driver"
  echo "Setup=$driver"
  echo "traceLog=$folder/trace.log"
} > "$folder/odbcinst.ini"
: > "$folder/odbc.ini"
while [ $# -ge 2 ]; do
  printf '[%s]\nDriver=Kestrova ODBC New\nURL=%s\n' "$1" "$2" >> "$folder/odbc.ini"
  shift 2
done

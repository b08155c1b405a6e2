#!/usr/bin/env bash
# Runs one share of a GoogleTest program: the suites whose place in the
# program's list, counted from 1, leaves SHARE over when divided by SHARES
# (SHARES over for the last). A suite stays whole in one share, since its
# tests share their set-up (a server, a folder, a data source).
#   gtest-shard.sh PROGRAM SHARE SHARES [program arguments]
set -euo pipefail
program=$1 share=$2 shares=$3
shift 3
suites=$("$program" --gtest_list_tests | awk -v share="$share" -v shares="$shares" '
  /^[^ ]/ { if (++n % shares == share % shares) printf "%s*:", $1 }')
if [ -z "$suites" ]; then
  echo "gtest-shard: share $share of $shares holds no suite"
  exit 0
fi
exec "$program" --gtest_filter="${suites%:}" "$@"

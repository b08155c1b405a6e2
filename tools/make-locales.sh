#!/usr/bin/env bash
# Generates the locales whose regional settings the tests read, when missing.
set -euo pipefail
for name in en_US de_DE ja_JP; do
  if ! locale -a 2>/dev/null | grep -qix "${name}.utf8"; then
    localedef -i "$name" -f UTF-8 "${name}.UTF-8"
  fi
done

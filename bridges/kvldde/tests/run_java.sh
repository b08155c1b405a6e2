#!/usr/bin/env bash
# Runs the Java check of KvlDDE in a private DDE and registry folder, then
# reads the server entry it wrote back through KvRegistry.
#   run_java.sh JAVA CLASSES LIBRARY_FOLDER REGISTRY_READER
set -euo pipefail
java=$1 classes=$2 libdir=$3 reader=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kvldde-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
export KV_QUERYPROG_FIXTURE=$work/fixture KV_QUERYPROG_LOG=$work/log
# The library's VM handles these signals itself and frees nothing at exit.
export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:use_sigaltstack=0:detect_leaks=0
if [[ $(ldd "$libdir/libKvlDDE.so") == *libasan* ]] && asan=$(gcc -print-file-name=libasan.so) && [ -f "$asan" ]; then
  export LD_PRELOAD=$asan
fi
"$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classes" com.kestrovacorp.processor.DdeCheck "$work" 2>&1 | tee "$work/out"
unset LD_PRELOAD
if grep -q WARNING "$work/out"; then echo "run_java: the VM warned" >&2; exit 1; fi
grep -q "DdeCheck: all checks passed" "$work/out"
entry=$("$reader" "Software/Kestrova/Pivora/Settings/ServerList/PVX")
[ "$entry" = "I;PVX;127.0.0.1;43419;200;15000" ] || { echo "run_java: entry read back as '$entry'" >&2; exit 1; }
if "$reader" "Software/Kestrova/Pivora/Settings/ServerList/bad"; then echo "run_java: a refused entry was written" >&2; exit 1; fi
echo "run_java: the server entry reads back"

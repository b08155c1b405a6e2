#!/usr/bin/env bash
# Configures the main build (g++, sanitizers on) in build/ and, when clang is
# present, the fuzz build in build-fuzz/. Extra arguments go to the main
# configure. A tree already configured with the same arguments is left as it
# is: Ninja runs CMake again by itself when a CMakeLists.txt changes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# configure_tree FOLDER CMAKE-ARGUMENTS...: configures FOLDER unless it already
# is with these arguments; other arguments start its settings afresh.
configure_tree() {
  local folder=$1
  shift
  local stamp=$folder/.configure.stamp
  if [ -f "$folder/build.ninja" ] && [ -f "$stamp" ] && printf '%s\n' "$@" | cmp -s - "$stamp"; then
    echo "configure: $folder/ is configured with these arguments already"
    return
  fi
  rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
  cmake -S . -B "$folder" "$@" >/dev/null
  printf '%s\n' "$@" > "$stamp"
}

# Both trees compile their programs in batches of files (KV_UNITY): a clean
# build reads each header once per batch rather than once per file.
configure_tree build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_UNITY=ON "${launcher[@]}" "$@"
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ configure_tree build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF -DKV_UNITY=ON "${launcher[@]}"
fi

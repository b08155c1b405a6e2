#!/usr/bin/env bash
# Configures the test build in build/: one tree for the tests and the fuzz
# targets, with AddressSanitizer and UBSan. With clang it also builds the fuzz
# targets (every object compiled once, with libFuzzer's coverage hooks); with
# g++ alone it builds the tests only. Extra arguments go to CMake. A tree
# already configured with the same arguments is left as it is: Ninja runs CMake
# again by itself when a CMakeLists.txt changes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF)
command -v ccache >/dev/null && args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if command -v clang++ >/dev/null; then
  export CC=clang CXX=clang++
  args+=(-DKV_FUZZ=ON)
fi
args+=("$@")
stamp=build/.configure.stamp
if [ -f build/build.ninja ] && [ -f "$stamp" ] && printf '%s\n' "${CXX:-c++}" "${args[@]}" | cmp -s - "$stamp"; then
  echo "configure: build/ is configured with these arguments already"
  exit 0
fi
# Other arguments (another compiler above all) start the tree's settings afresh.
rm -rf build/CMakeCache.txt build/CMakeFiles
cmake -S . -B build "${args[@]}" >/dev/null
printf '%s\n' "${CXX:-c++}" "${args[@]}" > "$stamp"

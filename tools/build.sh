#!/usr/bin/env bash
# Builds both targets with their tests: build/x86_64 and build/i686, the 32-bit deliverable (whose
# tests tools/test.sh runs under the 32-bit Wine).
#   tools/build.sh          everything of both trees
#   tools/build.sh <tree>   everything of one tree (x86_64 or i686)
#   tools/build.sh app      only what running needs: the 64-bit program, its modules and data files
#                           (the tree is configured with its tests, which tools/test.sh builds later)
set -eu
cd "$(dirname "$0")/.."
configure() {
  # Once a tree is configured, ninja configures it again whenever a list or a globbed folder changed.
  [ -f "build/$1/build.ninja" ] ||
    cmake -S . -B "build/$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$1.cmake" -DOVRIN_TESTS=ON >/dev/null
}
if [ "${1:-}" = app ]; then
  # Said before each silent or long step: the first build takes minutes before any window shows.
  first=""
  [ -f build/x86_64/CMakeCache.txt ] || first=1
  [ -z "$first" ] || echo "configuring build/x86_64..."
  configure x86_64
  echo "building the program, its modules and data files into build/x86_64/app${first:+ (the first time about half a minute on 2 processors)}..."
  ninja -C build/x86_64 ovrin_app
  exit 0
fi
trees="x86_64 i686"
case ${1:-} in x86_64 | i686) trees=$1 ;; "") ;; *) echo "usage: $0 [x86_64 | i686 | app]" >&2; exit 2 ;; esac
for arch in $trees; do
  configure "$arch"
  ninja -C "build/$arch"
done

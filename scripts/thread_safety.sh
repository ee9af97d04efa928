#!/usr/bin/env bash
# Checks the thread-safety annotations (host/ThreadSafety.h) with clang: every source that uses
# the executor or an annotated mutex, or whose header does, is compiled for its diagnostics only
# with -Wthread-safety as an error. Cheap (no objects, no link); the build itself stays g++'s.
# Skips (exit 0) when clang++ is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
clang=${CLANG:-clang++}
if ! command -v "$clang" >/dev/null 2>&1; then
  echo "thread_safety: $clang not found; skipped" >&2
  exit 0
fi
pattern='host/(Executor|Mutex|ThreadSafety)\.h|VD_GUARDED_BY'
mapfile -t sources < <(git ls-files '*.cpp' | grep -v '^tests/' | while read -r source; do
  header=${source%.cpp}.h
  if grep -Eq "$pattern" "$source" || { [ -f "$header" ] && grep -Eq "$pattern" "$header"; }; then
    echo "$source"
  fi
done)
failed=0
for source in "${sources[@]}"; do
  if ! "$clang" -std=c++20 -fsyntax-only -I"$here" -Wthread-safety -Werror=thread-safety "$source"; then
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "thread_safety: the annotations do not hold (above)" >&2
  exit 1
fi
echo "thread_safety: ${#sources[@]} sources checked"

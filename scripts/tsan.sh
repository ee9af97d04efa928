#!/usr/bin/env bash
# Builds the project with ThreadSanitizer in build-tsan and runs every test there: the executor's
# tasks (a file read in parts, row groups read ahead, rule outcomes, the screening's blocks, the
# identifier map's memory) all run in the end-to-end cases, streamed and in row groups, and with
# one to eight threads.
# Exits non-zero on a data race.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR="$here/build-tsan" BUILD_TYPE=RelWithDebInfo CMAKE_EXTRA="${CMAKE_EXTRA:-} -DVD_TSAN=ON" \
  "$here/scripts/setup.sh"
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ctest --test-dir "$here/build-tsan" --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Builds the project with ThreadSanitizer in build-tsan and runs every test there: the reading
# threads (two-part reads, row groups read ahead), the rule outcomes shared between two threads
# and the screening's workers all run in the end-to-end cases, streamed and in row groups.
# Exits non-zero on a data race.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR="$here/build-tsan" BUILD_TYPE=RelWithDebInfo CMAKE_EXTRA="${CMAKE_EXTRA:-} -DVD_TSAN=ON" \
  "$here/scripts/setup.sh"
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ctest --test-dir "$here/build-tsan" --output-on-failure -j"$(nproc)"

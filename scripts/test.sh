#!/usr/bin/env bash
# Sets up and builds the project, runs every test, then runs them again under
# AddressSanitizer + UndefinedBehaviorSanitizer (skip that with FAST=1).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
ctest --test-dir "$here/build" --output-on-failure -j"$(nproc)"
if [ "${FAST:-0}" != 1 ]; then
  BUILD_DIR="$here/build-asan" BUILD_TYPE=Debug CMAKE_EXTRA="${CMAKE_EXTRA:-} -DVD_SANITIZE=ON" "$here/scripts/setup.sh"
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$(nproc)"
fi

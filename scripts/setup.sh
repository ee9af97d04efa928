#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, then configures and
# builds the project. Safe to run again: packages already present are left alone.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}

packages=(build-essential cmake g++ ccache googletest libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libyaml-cpp-dev libcli11-dev libfmt-dev libcsv-dev libre2-dev pkg-config libxml2-utils clang clang-format libclang-rt-14-dev
          python3 chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# One line per stage on standard error; everything the tools print goes to a log file, which a
# failing stage points to (with its last lines).
mkdir -p "$build"
log="$build/setup.log"
: >"$log"
stage() {
  local name=$1
  shift
  echo "setup: $name" >&2
  if ! "$@" >>"$log" 2>&1; then
    echo "setup: $name failed; the full log is $log. Its end:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  stage "updating the package lists" $SUDO apt-get update -qq
  stage "installing ${missing[*]}" $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

source "$here/scripts/compiler_launcher.sh"
stage "configuring in $build" cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "${launcher[@]}" ${CMAKE_EXTRA:-}
stage "building (the log is $log)" cmake --build "$build" -j"$(nproc)"
echo "setup: done" >&2

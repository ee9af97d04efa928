#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build directories and runs each for its share
# of a fixed time (FUZZ_SECONDS in all, default 60): the saved-state reader over a seed corpus of
# valid saved states, and the program's inputs (the CSV reader, the data package loader, the
# command-text parser, the rule expressions, the `rules` and `describe` subcommands) over the seed
# corpora kept in tests/fuzz. Every target runs under a memory limit, so that an input that makes
# memory blow up fails it. Exits non-zero when a fuzzer finds a crash, a hang, a leak or an
# oversized allocation; skips (exit 0) when clang or its libFuzzer is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
# A fixed seed and number of runs make the run repeatable (CI); FUZZ_SEED=0 picks a random seed.
runs=${FUZZ_RUNS:-300000}
seed=${FUZZ_SEED:-1}
targets=(fuzz_restore fuzz_csv fuzz_datapackage fuzz_command fuzz_expression fuzz_rules fuzz_describe)
share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; skipped" >&2
  exit 0
fi
source "$here/scripts/compiler_launcher.sh"
cmake -S "$here/tests/featureselection/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cmake -S "$here/tests/fuzz" -B "$build/input" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "${launcher[@]}" >/dev/null
cmake --build "$build/input" -j"$(nproc)"
if [ ! -x "$build/fuzz_restore" ]; then
  echo "fuzz: clang++ has no libFuzzer; skipped" >&2
  exit 0
fi

# Runs one target over a fresh working corpus and its seeds. A seed input of a few kilobytes
# never justifies an allocation of 64 MB.
run() {
  local target=$1 binary=$2 seeds=$3
  local corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${share}s" >&2
  "$binary" -seed="$seed" -runs="$runs" -max_total_time="$share" -timeout=10 -malloc_limit_mb=64 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/$target-" \
      "$corpus" "$seeds"
}

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
"$build/make_fuzz_seeds" "$seeds"
run fuzz_restore "$build/fuzz_restore" "$seeds"
run fuzz_csv "$build/input/fuzz_csv" "$here/tests/fuzz/corpus/csv"
run fuzz_datapackage "$build/input/fuzz_datapackage" "$here/tests/fuzz/corpus/datapackage"
run fuzz_command "$build/input/fuzz_command" "$here/tests/fuzz/corpus/command"

# Rule expressions: one seed file per line of the list.
expression_seeds="$build/expression-seeds"
rm -rf "$expression_seeds"
mkdir -p "$expression_seeds"
n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s' "$line" >"$expression_seeds/seed$n"
done <"$here/tests/fuzz/expression_seeds.txt"
run fuzz_expression "$build/input/fuzz_expression" "$expression_seeds"
run fuzz_rules "$build/input/fuzz_rules" "$here/tests/fuzz/corpus/rules"
# Any CSV file is something to describe: the reader's seeds serve.
run fuzz_describe "$build/input/fuzz_describe" "$here/tests/fuzz/corpus/csv"

#!/usr/bin/env bash
# Builds the fuzz targets with clang in build directories of their own and runs each for a fixed
# time (FUZZ_SECONDS, default 60): the restore target over a seed corpus of valid saved states,
# the rule expression compiler over a corpus of valid expressions. Exits non-zero when
# the fuzzer finds a crash, a hang, a leak or an oversized allocation; skips (exit 0) when clang
# or its libFuzzer is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
# A fixed seed and number of runs make the run repeatable (CI); FUZZ_SEED=0 picks a random seed.
runs=${FUZZ_RUNS:-300000}
seed=${FUZZ_SEED:-1}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; skipped" >&2
  exit 0
fi
cmake -S "$here/tests/featureselection/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ ! -x "$build/fuzz_restore" ]; then
  echo "fuzz: clang++ has no libFuzzer; skipped" >&2
  exit 0
fi

seeds="$build/seeds"
corpus="$build/corpus"
rm -rf "$seeds"
rm -rf "$corpus"
mkdir -p "$seeds" "$corpus"
"$build/make_fuzz_seeds" "$seeds"
# A saved state of a few kilobytes never justifies an allocation of 64 MB.
"$build/fuzz_restore" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 -rss_limit_mb=2048 \
     -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds"

# Rule expressions: compiled and evaluated over a small dataset; an expression of a few kilobytes
# never justifies 64 MB either.
rules_build=${FUZZ_RULES_BUILD_DIR:-$here/build-fuzz-rules}
cmake -S "$here/tests/fuzz" -B "$rules_build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$rules_build" -j"$(nproc)"
rules_seeds="$rules_build/seeds"
rules_corpus="$rules_build/corpus"
rm -rf "$rules_seeds" "$rules_corpus"
mkdir -p "$rules_seeds" "$rules_corpus"
n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s' "$line" >"$rules_seeds/seed$n"
done <"$here/tests/fuzz/expression_seeds.txt"
exec "$rules_build/fuzz_expression" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
     -malloc_limit_mb=64 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$rules_build/" \
     "$rules_corpus" "$rules_seeds"

#!/usr/bin/env bash
# How the run scales, side by side with the peers of /work/shared/bench (Polars and DuckDB, two
# threads each) in one script run: the default whole run (bench/whole_run.vds: identifiers,
# duplicates, split groups, rules, the variable checks, four saved variables) on files of 1M,
# 10M and 100M cases made by the shared generator, held in memory and streamed (--stream), with
# wall time, cpu time and peak RSS (GNU time), medians of RUNS runs taken in turns after a
# warm-up; the 100M file is run once, streamed only, without the peers. For 1M and 10M it also
# checks that the streamed run's JSON and saved package are the in-memory run's (cmp).
#
#   BUILD_DIR   a Release build (default build/)
#   DATA_DIR    where dNm.csv are kept (default: a scratch folder); a missing file is generated
#               there (1M: a minute, 10M: ten, 100M: well over an hour and 13.6 GB)
#   SIZES       default "1m 10m 100m"
#   RUNS        runs of the 1M commands (default 5); RUNS_10M (default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
runs=${RUNS:-5}
runs_10m=${RUNS_10M:-3}
sizes=${SIZES:-1m 10m 100m}
shared=${SHARED_BENCH:-/work/shared/bench}
program=${PROGRAM:-$build/app/validatedata}

source "$here/bench/timing.sh"
enter_workspace
data_dir=${DATA_DIR:-$work/data}
mkdir -p "$data_dir"
install_peers duckdb polars

for size in $sizes; do
  rows=$((${size%m} * 1000000))
  csv=$data_dir/d$size.csv
  if [ ! -f "$csv" ]; then
    echo "generating $csv ..." >&2
    python3 gen/gen_data.py "$rows" --out "$csv" >/dev/null
  fi
  # The package's descriptor sits beside the CSV, as a package's files must; the generator's
  # column roles are the same for every size.
  python3 "$here/bench/make_package.py" "$csv" gen/d1m.meta.json "$data_dir/d$size.package.json"
  package=$data_dir/d$size.package.json

  : >"$work/times"
  order=()
  run="$(printf '%q' "$program") --data $(printf '%q' "$package") --syntax $(printf '%q' "$here/bench/whole_run.vds") --quiet"
  if [ "$size" != 100m ]; then
    add "ours, in memory" "$run"
    add "ours, streamed" "$run --stream"
    add "Polars, 2 threads" "POLARS_MAX_THREADS=2 node peers/polars/run.js $(printf '%q' "$csv")"
    add "DuckDB, 2 threads" "DUCKDB_THREADS=2 node peers/duckdb/run.js $(printf '%q' "$csv")"
  else
    add "ours, streamed" "$run --stream"
  fi
  cat "$csv" >/dev/null  # warm the page cache (the 100M file does not stay in it)
  case $size in
    1m) measure_all "$runs" ;;
    100m) WARMUP=0 measure_all 1 ;;
    *) measure_all "$runs_10m" ;;
  esac
  if [ "$size" != 100m ]; then
    # The streamed run's output is the in-memory run's, byte for byte: JSON and saved package.
    for mode in memory stream; do
      flag=$([ $mode = stream ] && echo --stream || true)
      "$program" --data "$package" --syntax "$here/bench/whole_run.vds" --quiet $flag \
        --json "$work/$size-$mode.json" --save "$work/$size-$mode" >/dev/null
    done
    if cmp -s "$work/$size-memory.json" "$work/$size-stream.json" &&
       cmp -s "$work/$size-memory/d$size.csv" "$work/$size-stream/d$size.csv" &&
       cmp -s "$work/$size-memory/datapackage.json" "$work/$size-stream/datapackage.json"; then
      echo "d$size: the streamed run's JSON and saved package are the in-memory run's, byte for byte"
    else
      echo "d$size: the streamed run's output DIFFERS from the in-memory run's" >&2
      exit 1
    fi
    rm -rf "$work/$size-memory" "$work/$size-stream"
  fi
  bytes=$(stat -c %s "$csv")
  references="Polars, 2 threads;DuckDB, 2 threads;ours, in memory"
  [ "$size" = 100m ] && references=""
  print_table "$(python3 -c "print(f'{$rows:,}')") cases ($(numfmt --to=si "$bytes")B), median of $([ "$size" = 1m ] && echo "$runs" || ([ "$size" = 100m ] && echo 1 || echo "$runs_10m")) runs" \
    "$rows" "$references"
done

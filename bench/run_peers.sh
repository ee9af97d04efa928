#!/usr/bin/env bash
# Times our dataset loading against the peers of /work/shared/bench (Polars and DuckDB with 2
# threads, pandas) on its 1M-row file, side by side in one run: median of RUNS runs (default 5, after one
# warm-up each, the commands taking turns) of wall time, cpu time (user + sys) and peak RSS, all
# from GNU time, warm page cache.
#
# Our side: by default bench/load_only (load only, the data package that bench/make_package.py
# writes beside the CSV) and two whole runs of bench/whole_run*.vds (identifiers with
# duplicates, split groups, rules r1-r3 linked to analysis variables, SAVE of all four variables;
# with and without VARCHECKS), and the cost of evaluated rules: the same run over a package whose
# 3 standard and 2 cross-variable rules the program computes (bench/make_rules_package.py) and
# over the same package without them. Set PROGRAM_ARGS to time the program instead: its
# arguments after the program, with DATA standing for the CSV path and PACKAGE for the
# datapackage.json path, e.g. PROGRAM_ARGS='--data PACKAGE -e "..."'. PROGRAM defaults to
# build/app/validatedata.
#
# The peers compute all their checks, not only the load; see bench/README.md.
# Needs: a built tree (BUILD_DIR, default build/), python3, node/npm; installs python3-pandas.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
runs=${RUNS:-5}
shared=${SHARED_BENCH:-/work/shared/bench}
program=${PROGRAM:-$build/app/validatedata}

source "$here/bench/timing.sh"
enter_workspace

echo "generating data/d1m.csv ..." >&2
python3 gen/gen_data.py >/dev/null
python3 "$here/bench/make_package.py" data/d1m.csv gen/d1m.meta.json
python3 "$here/bench/make_rules_package.py" data/d1m.csv

# pandas needs Debian's own interpreter, the one python3-pandas installs into.
if ! /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
  echo "installing python3-pandas ..." >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-pandas >/dev/null
fi
install_peers duckdb polars

if [ -n "${PROGRAM_ARGS:-}" ]; then
  args=${PROGRAM_ARGS//PACKAGE/data\/datapackage.json}
  args=${args//DATA/data\/d1m.csv}
  add "validatedata $PROGRAM_ARGS" "$(printf '%q' "$program") $args"
else
  add "ours: load only (data package, splitBy region)" "$(printf '%q' "$build/bench/load_only") data/datapackage.json"
  add "ours: VALIDATEDATA, VARCHECKS off" \
      "$(printf '%q' "$program") --data data/datapackage.json --syntax $(printf '%q' "$here/bench/whole_run_novarchecks.vds") --quiet"
  add "ours: VALIDATEDATA (default, VARCHECKS on)" \
      "$(printf '%q' "$program") --data data/datapackage.json --syntax $(printf '%q' "$here/bench/whole_run.vds") --quiet"
  add "ours: VARCHECKS off, no rules" \
      "$(printf '%q' "$program") --data data/norules.json --syntax $(printf '%q' "$here/bench/whole_run_norules.vds") --quiet"
  add "ours: VARCHECKS off, 3 standard + 2 cross-variable rules evaluated" \
      "$(printf '%q' "$program") --data data/rules.json --syntax $(printf '%q' "$here/bench/whole_run_rules.vds") --quiet"
fi
add "Polars, 2 threads (all checks)" "POLARS_MAX_THREADS=2 node peers/polars/run.js data/d1m.csv"
add "DuckDB, 2 threads (all checks)" "DUCKDB_THREADS=2 node peers/duckdb/run.js data/d1m.csv"
add "pandas (all checks)" "/usr/bin/python3 peers/pandas/run.py data/d1m.csv"
add "cat (I/O floor)" "cat data/d1m.csv"

cat data/d1m.csv >/dev/null  # warm the page cache
measure_all "$runs"
print_table "median of $runs runs, 1,000,000 rows x 26 columns (134.9 MB)" 1000000 ""

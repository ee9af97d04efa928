# Shared by the whole-program benchmark scripts (sourced): a scratch copy of the peers' bench
# folder, commands added by name, timed by GNU time in turns, and a table of medians.

# $work: a copy of $shared (the peers' folder, read-only: the generator and npm write beside it),
# removed at exit; made the current directory.
enter_workspace() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$shared/." "$work/"
  chmod -R u+w "$work"
  cd "$work"
}

install_peers() {  # the npm peers named, e.g. duckdb polars
  echo "installing the peers: $* ..." >&2
  for peer in "$@"; do (cd "peers/$peer" && npm install --no-audit --no-fund --silent >/dev/null); done
}
declare -A commands
order=()
add() { order+=("$1"); commands["$1"]="$2"; }

measure() {  # name, run number (0: warm-up, not counted)
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.out" bash -c "${commands[$1]}" >/dev/null 2>"$work/stderr.out" || {
    echo "failed: ${commands[$1]}" >&2
    cat "$work/stderr.out" >&2
    exit 1
  }
  echo "$1|$2|$(cat "$work/time.out")" >>"$work/times"
}

# Every command once to warm up (unless WARMUP=0), then RUNS rounds in turns.
measure_all() {  # runs
  if [ "${WARMUP:-1}" != 0 ]; then
    for name in "${order[@]}"; do measure "$name" 0; done
  fi
  for run in $(seq "$1"); do
    for name in "${order[@]}"; do measure "$name" "$run"; done
  done
}

# The table: median wall, cpu and peak RSS per command, cases per second for `cases`, and each
# command's wall time over each reference command's (names separated by ';', "" for none).
print_table() {  # title, cases, reference command names
  python3 - "$work/times" "$1" "$2" "$3" <<'PY'
import statistics, sys
times, title, cases = sys.argv[1], sys.argv[2], int(sys.argv[3])
references = [name for name in sys.argv[4].split(";") if name]
rows = {}
for line in open(times):
    name, run, fields = line.rstrip("\n").split("|")
    if run == "0":
        continue
    wall, user, sys_, peak = fields.split()
    rows.setdefault(name, []).append((float(wall), float(user) + float(sys_), int(peak) / 1024))
medians = {name: tuple(statistics.median(v[i] for v in values) for i in range(3)) for name, values in rows.items()}
print(f"{title}\n")
print("| command | wall s | cpu s | peak RSS MiB | cases/s (wall) |" + "".join(f" wall / {r} |" for r in references))
print("| --- | --- | --- | --- | --- |" + " --- |" * len(references))
for name, (wall, cpu, peak) in medians.items():
    ratios = "".join(f" {wall / medians[r][0]:.2f} |" if r in medians else " |" for r in references)
    print(f"| {name} | {wall:.3f} | {cpu:.3f} | {peak:.0f} | {cases / wall / 1e6:.2f} M |{ratios}")
print()
PY
}

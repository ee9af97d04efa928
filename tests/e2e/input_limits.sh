#!/usr/bin/env bash
# The program on inputs that cannot fit or can be read only once:
#   - under `ulimit -v`, a file too large for the memory left ends with exit 2 and the
#     out-of-memory message, whether it is read in one piece or in two halves on two threads;
#   - a line of 20 MB of delimiters is refused at its first field too many, within that memory;
#   - one long text among many short ones loads within it (strings are not padded);
#   - `--data -` and `--data <(cat file)` give the report the file itself gives, streamed too.
# Usage: input_limits.sh PROGRAM [sanitized]. The memory cases are skipped under the sanitizers,
# which reserve more address space than any limit would leave.
set -uo pipefail
program=$1
sanitized=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

command_text='VALIDATEDATA VARIABLES=a b.'

# Rows of 200 one-digit columns: 8 bytes of memory for every 2 bytes of file.
wide_rows() {
  python3 -c '
import sys
rows, cols = int(sys.argv[1]), 200
out = sys.stdout
out.write(",".join("c%d" % i if i > 1 else "ab"[i] for i in range(cols)) + "\n")
line = ",".join("1" for _ in range(cols)) + "\n"
out.write(line * rows)' "$1"
}

# Runs the program under a limit of address space (KiB); sets $status and $stderr_text.
run_limited() {
  local limit=$1
  shift
  stderr_text=$( (ulimit -v "$limit"; "$program" "$@" --quiet </dev/null) 2>&1 >/dev/null)
  status=$?
}

# The smallest address-space limit (KiB, in steps of 4 MiB) under which the program loads a
# tiny file: the room the program itself needs before any data.
printf 'a,b\n1,2\n' >"$work/tiny.csv"
base=0
for limit in $(seq 8192 4096 2097152); do
  if (ulimit -v "$limit"; "$program" --data "$work/tiny.csv" -e "$command_text" --quiet) >/dev/null 2>&1; then
    base=$limit
    break
  fi
done

if [ -n "$sanitized" ]; then
  echo "input_limits: memory cases skipped under the sanitizers" >&2
elif [ "$base" -eq 0 ]; then
  fail "the program does not run under any limit up to 2 GiB"
else
  limit=$((base + 16384))  # 16 to 20 MiB for the data
  # name | rows of wide_rows | expected status | expected text on standard error
  while IFS='|' read -r name rows expect_status expect_text; do
    file="$work/$name.csv"
    wide_rows "$rows" >"$file"
    run_limited "$limit" --data "$file" -e "$command_text"
    expect_text=${expect_text//\{file\}/$file}
    [ "$status" -eq "$expect_status" ] || fail "$name: exit $status, expected $expect_status ($stderr_text)"
    [[ "$stderr_text" == *"$expect_text"* ]] || fail "$name: message '$stderr_text', expected '$expect_text'"
    rm -f "$file"
  done <<'CASES'
one_piece_15MB|37000|2|validatedata: {file}: not enough memory to load the dataset
two_halves_40MB|100000|2|validatedata: {file}: not enough memory to load the dataset
CASES

  # 20 MB of delimiters after a header of two columns: with --strict refused at the third field,
  # else at the most fields a record may have, the fields past the second counted, not kept.
  { printf 'a,b\n1,2\n'; head -c 20000000 /dev/zero | tr '\0' ','; printf '\n'; } >"$work/delimiters.csv"
  run_limited "$limit" --data "$work/delimiters.csv" -e "$command_text" --strict
  [ "$status" -eq 2 ] || fail "delimiters: exit $status, expected 2 ($stderr_text)"
  [[ "$stderr_text" == *"delimiters.csv:3:3: row has more than 2 fields, expected 2"* ]] ||
    fail "delimiters: message '$stderr_text'"
  run_limited "$limit" --data "$work/delimiters.csv" -e "$command_text"
  [ "$status" -eq 2 ] || fail "delimiters read on: exit $status, expected 2 ($stderr_text)"
  [[ "$stderr_text" == *"delimiters.csv:3:1000001: row has more than 1000000 fields (the most this program reads)"* ]] ||
    fail "delimiters read on: message '$stderr_text'"

  # 100,000 short texts and one of 32,000 bytes: 3.2 GB padded, a few MB without padding.
  python3 -c '
import sys
out = sys.stdout
out.write("a,b\n")
out.write("".join("%d,n%d\n" % (i, i % 10) for i in range(100000)))
out.write("100000," + "z" * 32000 + "\n")' >"$work/notes.csv"
  run_limited "$limit" --data "$work/notes.csv" -e "$command_text"
  [ "$status" -ne 2 ] || fail "notes: exit 2 ($stderr_text)"
fi

# Notes name the input as it was given (the file, <stdin>, a pipe's /dev/fd/N): the rest of the
# report must be the same.
same_report() {
  cmp -s <(sed -E 's/"(late_text\.csv|<stdin>|[0-9]+)(: |")/"DATA\2/' "$1") \
    <(sed -E 's/"(late_text\.csv|<stdin>|[0-9]+)(: |")/"DATA\2/' "$2")
}

# Input that can be read only once: the report equals the file's. Column b turns to text after
# 3,000 rows, so its first rows are needed a second time.
python3 -c '
import sys
out = sys.stdout
out.write("a,b\n")
out.write("".join("%d,%d\n" % (i, i % 7) for i in range(3000)))
out.write("3000,X\n")' >"$work/late_text.csv"
"$program" --data "$work/late_text.csv" -e "$command_text" --json "$work/file.json" --quiet
expected_status=$?
"$program" --data - -e "$command_text" --json "$work/stdin.json" --quiet <"$work/late_text.csv"
[ $? -eq "$expected_status" ] || fail "--data -: exit status differs from the file's"
same_report "$work/file.json" "$work/stdin.json" || fail "--data -: the report differs from the file's"
"$program" --data <(cat "$work/late_text.csv") -e "$command_text" --json "$work/pipe.json" --quiet
[ $? -eq "$expected_status" ] || fail "--data <(...): exit status differs from the file's"
same_report "$work/file.json" "$work/pipe.json" || fail "--data <(...): the report differs from the file's"
# Streamed, the copy is read once per pass, after the loader has let it go.
"$program" --data - --stream --row-group-cases 1000 -e "$command_text" --json "$work/stream.json" --quiet \
  <"$work/late_text.csv"
[ $? -eq "$expected_status" ] || fail "--data - --stream: exit status differs from the file's"
same_report "$work/file.json" "$work/stream.json" || fail "--data - --stream: the report differs from the file's"

[ "$failures" -eq 0 ] || exit 1
echo "input_limits: all cases passed"

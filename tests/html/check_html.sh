#!/usr/bin/env bash
# The HTML report in a real browser: renders the bundled example to HTML, opens it in headless
# Chromium and checks that the page parsed whole, shows the report header and the tables, logs
# nothing to the console and does not come out blank.
#
# Usage: check_html.sh PROGRAM SOURCE_DIR
# Exit status 77 (skipped) when Chromium is not installed.
set -euo pipefail
program=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "check_html: chromium is not installed (apt-get install chromium); skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check_html: $*" >&2
  exit 1
}

"$program" --data "$source_dir/examples/clinic/datapackage.json" --syntax "$source_dir/examples/clinic/check.vds" \
  --html "$work/report.html" --quiet || fail "the program failed with status $?"
[ -s "$work/report.html" ] || fail "no HTML written"

# A fresh profile for each run, and nothing that reaches out to the network.
run_browser() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --disable-extensions \
    --user-data-dir="$(mktemp -d -p "$work")" "$@" "file://$work/report.html"
}

run_browser --enable-logging=stderr --v=0 --window-size=1280,2000 --screenshot="$work/shot.png" \
  >"$work/screenshot.out" 2>"$work/screenshot.err" || fail "chromium failed: $(tail -5 "$work/screenshot.err")"
[ -s "$work/shot.png" ] || fail "chromium wrote no screenshot: $(tail -5 "$work/screenshot.err")"
# The page has no scripts: anything on the console is a fault of the page.
if grep -E "Uncaught|CONSOLE" "$work/screenshot.err"; then
  fail "the page logged to the browser console (above)"
fi
python3 "$here/png_check.py" "$work/shot.png" || fail "the screenshot is blank"

run_browser --dump-dom >"$work/dom.html" 2>"$work/dom.err" || fail "chromium --dump-dom failed: $(tail -5 "$work/dom.err")"
# What the reader must see first: the dataset's name, its case count, the date and the command.
for expected in '<h1>Validation report</h1>' '<dt>Dataset</dt><dd>data.csv</dd>' '<dt>Cases</dt><dd>3000</dd>' \
  '<dt>Date</dt><dd>' '<pre class="command-text">VALIDATEDATA VARIABLES=visit_date TO comment' \
  '<nav class="toc">' '</main>'; do
  grep -qF -- "$expected" "$work/dom.html" || fail "the page as parsed lacks $expected"
done
# Every table of the file is in the parsed page: nothing was swallowed by a markup error.
in_file=$(grep -o '<table class="grid"' "$work/report.html" | wc -l)
in_dom=$(grep -o '<table class="grid"' "$work/dom.html" | wc -l)
[ "$in_file" -gt 0 ] || fail "the report holds no table"
[ "$in_file" -eq "$in_dom" ] || fail "the file holds $in_file tables, the parsed page $in_dom"
echo "check_html: the report renders in $("$browser" --version 2>/dev/null | head -1): $in_dom tables"

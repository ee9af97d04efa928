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

# At a desktop width and at a narrow one: the page shows something and logs nothing.
for width in 1280 800; do
  run_browser --enable-logging=stderr --v=0 --window-size=$width,2000 --screenshot="$work/shot-$width.png" \
    >"$work/screenshot.out" 2>"$work/screenshot.err" || fail "chromium failed: $(tail -5 "$work/screenshot.err")"
  [ -s "$work/shot-$width.png" ] || fail "chromium wrote no screenshot: $(tail -5 "$work/screenshot.err")"
  # The page has no scripts: anything on the console is a fault of the page.
  if grep -E "Uncaught|CONSOLE" "$work/screenshot.err"; then
    fail "the page logged to the browser console (above)"
  fi
  python3 "$here/png_check.py" "$work/shot-$width.png" || fail "the screenshot at $width pixels is blank"
done

# What the page shows at each width, measured by the browser: a test page (scripts are the test's,
# not the report's) loads the report in a frame of that width and writes whether the page itself
# is wider than the frame (a wide table must scroll in its own box) and where the summary sits.
cat >"$work/measure.html" <<'PAGE'
<!DOCTYPE html><html><body><pre id="out">pending</pre><script>
const widths = [1280, 800];
const results = [];
function next() {
  if (results.length === widths.length) { document.getElementById('out').textContent = results.join('\n'); return; }
  const width = widths[results.length];
  const frame = document.createElement('iframe');
  frame.style.width = width + 'px'; frame.style.height = '900px'; frame.style.border = '0';
  frame.onload = () => {
    const doc = frame.contentDocument;
    const page = doc.documentElement;
    const summary = doc.querySelector('.summary');
    const first = doc.querySelector('.pivot');
    const links = [...doc.querySelectorAll('.summary a[href^="#"]')];
    const dead = links.filter(a => !doc.getElementById(a.getAttribute('href').slice(1))).length;
    results.push(`width ${width}: overflow ${page.scrollWidth > page.clientWidth ? 'yes' : 'no'}, ` +
                 `summary-before-tables ${summary && first && summary.getBoundingClientRect().top < first.getBoundingClientRect().top ? 'yes' : 'no'}, ` +
                 `links ${links.length}, dead ${dead}, title ${doc.title}`);
    frame.remove(); next();
  };
  frame.src = 'report.html';
  document.body.appendChild(frame);
}
next();
</script></body></html>
PAGE
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions \
  --allow-file-access-from-files --virtual-time-budget=10000 --user-data-dir="$(mktemp -d -p "$work")" \
  --dump-dom "file://$work/measure.html" >"$work/measure.out" 2>"$work/measure.err" ||
  fail "chromium could not measure the page: $(tail -5 "$work/measure.err")"
measured=$(sed -n 's/.*<pre id="out">\([^<]*\)<\/pre>.*/\1/p' "$work/measure.out" | tr -d '\r')
[ -z "$measured" ] && measured=$(grep -o 'width [0-9]*: [^<]*' "$work/measure.out")
echo "$measured"
for width in 1280 800; do
  line=$(grep "^width $width:" <<<"$measured") || fail "no measurement at $width pixels: $(cat "$work/measure.out")"
  grep -q "overflow no" <<<"$line" || fail "at $width pixels the page is wider than the window: $line"
  grep -q "summary-before-tables yes" <<<"$line" || fail "at $width pixels the summary is not first: $line"
  grep -q "dead 0" <<<"$line" || fail "a summary link points nowhere: $line"
  grep -Eq "links [1-9]" <<<"$line" || fail "the summary links to no finding: $line"
  grep -q "title Blood pressure study, visits of 2026" <<<"$line" || fail "the page title is not the package's: $line"
done

run_browser --dump-dom >"$work/dom.html" 2>"$work/dom.err" || fail "chromium --dump-dom failed: $(tail -5 "$work/dom.err")"
# What the reader must see first: the dataset's name, its case count, the date and the command.
for expected in '<h1>Blood pressure study, visits of 2026</h1>' '<dt>Dataset</dt><dd>data.csv</dd>' '<dt>Cases</dt><dd>3000</dd>' \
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

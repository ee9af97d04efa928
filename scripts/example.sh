#!/usr/bin/env bash
# Sets up and builds the project, then lists the rules of the bundled example dataset (its rule
# definitions and Table Schema constraints; no outcome column is stored) and validates it: the
# rule tables show the violations that the program computed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/build/app/validatedata" rules --data "$here/examples/clinic/datapackage.json"
echo
exec "$here/build/app/validatedata" --data "$here/examples/clinic/datapackage.json" \
     --syntax "$here/examples/clinic/check.vds" "$@"

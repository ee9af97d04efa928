#!/usr/bin/env bash
# Sets up and builds the project, then validates the bundled example dataset.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
exec "$here/build/app/validatedata" --data "$here/examples/clinic/datapackage.json" \
     --syntax "$here/examples/clinic/check.vds" "$@"

#!/usr/bin/env python3
"""Writes a datapackage.json beside a CSV made by the peers' generator (gen/gen_data.py), so that
validatedata reads it with the same meaning the peers give it: id and region as identifiers and
split groups, c1..c10 categorical, x1..x10 continuous, r1..r3 rule outcomes linked to c1, x1 and
x2, s1 a string.

Usage: make_package.py DATA.csv META.json [OUT.json]   (default: datapackage.json beside the CSV;
OUT must be in the CSV's folder too)
"""
import json
import sys
from pathlib import Path

csv_path, meta_path = Path(sys.argv[1]), Path(sys.argv[2])
meta = json.loads(meta_path.read_text())
linked = {"c1": 1, "x1": 2, "x2": 3}
fields = [{"name": "id", "type": "integer"},
          {"name": "region", "type": "integer", "measure": "nominal"}]
for name in meta["categorical"]:
    fields.append({"name": name, "type": "integer", "measure": "nominal"})
for name in meta["continuous"]:
    fields.append({"name": name, "type": "number", "decimals": 3})
for f in fields:
    if f["name"] in linked:
        k = linked[f["name"]]
        f["attributes"] = {"$VD.SRuleRef": [f"Rule=$VD.SRule[{k}], OutcomeVar=r{k}"]}
for k, name in enumerate(meta["rules"], start=1):
    fields.append({"name": name, "type": "integer", "measure": "nominal",
                   "attributes": {"$VD.RuleOutcomeVar": ["Yes"]}})
for name in meta["strings"]:
    fields.append({"name": name, "type": "string"})
rules = [
    "Label='c1 in 1-3', Type=Numeric, Domain=Range, Minimum=1, Maximum=3, FlagUserMissing=No, "
    "FlagSystemMissing=Yes, FlagBlank=No",
    "Label='x1 plausible', Type=Numeric, Domain=Range, Minimum=0, Maximum=100, FlagUserMissing=No, "
    "FlagSystemMissing=No, FlagBlank=No",
    "Label='x2 in band', Type=Numeric, Domain=Range, Minimum=-3, Maximum=3, FlagUserMissing=No, "
    "FlagSystemMissing=No, FlagBlank=No",
]
package = {"name": csv_path.stem, "resources": [{
    "name": csv_path.stem, "path": csv_path.name,
    "schema": {"fields": fields, "missingValues": [""]},
    "splitBy": ["region"],
    "attributes": {"$VD.SRule": rules}}]}
out = Path(sys.argv[3]) if len(sys.argv) > 3 else csv_path.parent / "datapackage.json"
out.write_text(json.dumps(package, indent=2) + "\n")

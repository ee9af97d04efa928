#!/usr/bin/env python3
"""Writes two data packages over the same CSV for timing the rules the program evaluates:
DIR/rules.json with 3 standard rules (linked to c1, x1, x2) and 2 cross-variable rules (one with
`and`, arithmetic and comparisons), none of whose outcome variables the CSV holds, so that the
program computes all five; and DIR/norules.json, the same fields without rules. The stored outcome
columns r1..r3 are left as plain numbers in both.

Usage: make_rules_package.py DATA.csv   (writes beside it)
"""
import json
import sys
from pathlib import Path

csv_path = Path(sys.argv[1])
header = csv_path.open().readline().strip().split(",")
linked = {"c1": 1, "x1": 2, "x2": 3}


def package(with_rules):
    fields = []
    for name in header:
        field = {"name": name, "type": "string" if name == "s1" else "number"}
        if name in ("region",) or name.startswith("c"):
            field["measure"] = "nominal"
        if with_rules and name in linked:
            k = linked[name]
            field["attributes"] = {"$VD.SRuleRef": [f"Rule=$VD.SRule[{k}], OutcomeVar=e{k}"]}
        fields.append(field)
    resource = {"name": csv_path.stem, "path": csv_path.name,
                "schema": {"fields": fields, "missingValues": [""]}, "splitBy": ["region"]}
    if with_rules:
        resource["attributes"] = {
            "$VD.SRule": [
                "Label='c1 in 1-3', Type=Numeric, Domain=Range, Minimum=1, Maximum=3, FlagUserMissing=No, "
                "FlagSystemMissing=Yes, FlagBlank=No",
                "Label='x1 plausible', Type=Numeric, Domain=Range, Minimum=0, Maximum=100, FlagUserMissing=No, "
                "FlagSystemMissing=No, FlagBlank=No",
                "Label='x2 codes', Type=Numeric, Domain=List, List=1 2 3 4 5, CaseSensitive=No, "
                "FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
            ],
            "$VD.CRule": [
                "Label='x3 against x4 and x5', Expression='x3 > 10 and x4 * 2 + 1 < x5', OutcomeVar=k1",
                "Label='c2 and s1', Expression='c2 in (1, 2) and s1 <> ''oak'' or x6 is missing', OutcomeVar=k2",
            ],
        }
    return {"name": csv_path.stem, "resources": [resource]}


for name, with_rules in (("rules.json", True), ("norules.json", False)):
    (csv_path.parent / name).write_text(json.dumps(package(with_rules), indent=2) + "\n")

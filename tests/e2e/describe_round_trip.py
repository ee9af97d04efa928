#!/usr/bin/env python3
"""`describe` round trip: describe a bare CSV file into a data package, then run the same commands
on the package and on the bare file; the command sections of the two JSON outputs must be equal,
and so must the saved data. The bare run's first section holds the notes on how the file was read
(delimiter, renamings), which the package states itself: it is checked apart.

Usage: describe_round_trip.py PROGRAM CASE_DIR   (CASE_DIR holds data.csv, commands.vds)
"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path


def run(program, args):
    return subprocess.run([program] + args, capture_output=True, text=True, timeout=120)


def main():
    program, case = sys.argv[1], Path(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        described = run(program, ["describe", "--data", str(case / "data.csv"), "--decimal", ",",
                                  "--out", str(tmp / "pkg")])
        if described.returncode != 0:
            print(f"describe failed ({described.returncode}):\n{described.stderr}")
            return 1
        package = json.loads((tmp / "pkg" / "datapackage.json").read_text())
        fields = {f["name"]: f for f in package["resources"][0]["schema"]["fields"]}
        # What the package must say, worked out from data.csv by hand.
        expect = {
            ("dialect", None): {"delimiter": ";", "header": True},
            ("column1", "type"): "integer", ("column1", "categories"): None,
            ("Ozone", "type"): "integer", ("Ozone", "missingValues"): ["", "NA"],
            ("Solar_R", "title"): "Solar R", ("Solar_R", "missingValues"): ["", "NA"],
            ("Solar_R", "type"): "integer", ("Solar_R", "groupChar"): ".", ("Ozone", "groupChar"): None,
            ("Wind", "type"): "number", ("Wind", "decimalChar"): ",", ("Wind", "decimals"): 1,
            ("Month", "type"): "integer", ("Month", "categories"): [5, 6, 7], ("Month", "measure"): "scale",
            ("city", "type"): "string", ("city", "measure"): "nominal",
        }
        for (name, key), value in expect.items():
            actual = package["resources"][0]["dialect"] if key is None else fields.get(name, {}).get(key)
            if actual != value:
                failures.append(f"{name} {key}: {actual!r}, expected {value!r}")

        outputs = {}
        for kind, args in (("package", ["--data", str(tmp / "pkg")]),
                           ("bare", ["--data", str(case / "data.csv"), "--decimal", ","])):
            result = run(program, args + ["--syntax", str(case / "commands.vds"), "--quiet",
                                          "--json", str(tmp / f"{kind}.json"), "--save", str(tmp / f"saved_{kind}")])
            if result.returncode not in (0, 3):
                failures.append(f"{kind} run exit {result.returncode}: {result.stderr}")
                continue
            outputs[kind] = json.loads((tmp / f"{kind}.json").read_text())
        if len(outputs) == 2:
            bare_notes = [s for s in outputs["bare"] if s["command"] == ""]
            bare = [s for s in outputs["bare"] if s["command"] != ""]
            if bare != outputs["package"]:
                failures.append("JSON differs:\n--- package\n" + json.dumps(outputs["package"], indent=1) +
                                "\n--- bare\n" + json.dumps(bare, indent=1))
            notes = [m["text"] for s in bare_notes for m in s["items"]]
            wanted = ["data.csv: fields are separated by ';' (found from the first lines)",
                      "data.csv: column 1 has no name; it is named column1",
                      "data.csv: column 3 'Solar R' is named Solar_R (the original name is its label)"]
            if notes != wanted:
                failures.append(f"notes {notes}, expected {wanted}")
            saved = [(tmp / f"saved_{k}" / "data.csv").read_text() for k in ("package", "bare")]
            if saved[0] != saved[1]:
                failures.append("saved data differ:\n" + saved[0] + "\n---\n" + saved[1])
    for failure in failures:
        print(failure)
    print(f"{case.name}: {'FAILED' if failures else 'ok'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

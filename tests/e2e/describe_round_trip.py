#!/usr/bin/env python3
"""`describe` round trip: describe a bare CSV file into a data package, then run the same commands
on the package and on the bare file; the commands of the two JSON outputs must be equal, and so
must the saved data. Each side's notes say how its file was read (the bare file's delimiter and
renamings, the package's renamed fields): they are checked apart.

The package is made both ways: the descriptor printed on standard output, put beside the data
file as it is (so it must describe the file itself: its header's names, encoding, delimiter), and
the package `--out DIR` writes (a UTF-8 copy of the data). A second `--out` into the same folder
must leave it alone (exit 2) unless given `--force`.

Usage: describe_round_trip.py PROGRAM CASE_DIR
CASE_DIR holds data.csv, case.json and optionally commands.vds (else the default check runs).
case.json: "args" (describe's and the bare run's reading options), "fields" (what the printed
descriptor must say of a field, by name: {"name": {"type": ..., "absent": [keys]}}), "resource"
(properties of the printed resource), "bare_notes", "package_notes" (the notes expected, when
given), "beside_file": false when the printed descriptor cannot read the file itself (a repeated
header name), "compare_saved": false when the saved data differ in form only (dates as texts
beside dates written in ISO form).
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def run(program, args):
    return subprocess.run([program] + args, capture_output=True, text=True, timeout=120)


def check_descriptor(package, setup, failures):
    """What the printed descriptor must say, as case.json has it."""
    resource = package["resources"][0]
    for key, value in setup.get("resource", {}).items():
        if resource.get(key) != value:
            failures.append(f"resource {key}: {resource.get(key)!r}, expected {value!r}")
    fields = {f["name"]: f for f in resource["schema"]["fields"]}
    for name, expected in setup.get("fields", {}).items():
        field = fields.get(name)
        if field is None:
            failures.append(f"no field {name!r} among {list(fields)}")
            continue
        for key, value in expected.items():
            if key == "absent":
                failures += [f"{name} {k}: {field[k]!r}, expected none" for k in value if k in field]
            elif field.get(key) != value:
                failures.append(f"{name} {key}: {field.get(key)!r}, expected {value!r}")


def compare_runs(program, case, setup, package_dir, tmp, label, failures):
    """The same commands on the package and on the bare file."""
    syntax = ["--syntax", str(case / "commands.vds")] if (case / "commands.vds").exists() else []
    outputs = {}
    for kind, args in (("package", ["--data", str(package_dir)]),
                       ("bare", ["--data", str(case / "data.csv")] + setup.get("args", []))):
        out = tmp / f"{label}_{kind}"
        result = run(program, args + syntax + ["--quiet", "--json", str(out) + ".json", "--save", str(out)])
        if result.returncode not in (0, 3):
            failures.append(f"{label}: {kind} run exit {result.returncode}: {result.stderr}")
            return
        outputs[kind] = json.loads(Path(str(out) + ".json").read_text())
    notes = {kind: [m["text"] for m in output["notes"] if m["type"] == "message"] for kind, output in outputs.items()}
    commands = {kind: output["commands"] for kind, output in outputs.items()}
    if commands["bare"] != commands["package"]:
        failures.append(f"{label}: JSON differs:\n--- package\n" + json.dumps(commands["package"], indent=1) +
                        "\n--- bare\n" + json.dumps(commands["bare"], indent=1))
    for kind in ("bare", "package"):
        wanted = setup.get(f"{kind}_notes")
        if wanted is not None and (kind == "bare" or label == "beside") and notes[kind] != wanted:
            failures.append(f"{label}: {kind} notes {notes[kind]}, expected {wanted}")
    if setup.get("compare_saved", True):
        saved = [(tmp / f"{label}_{kind}" / "data.csv").read_text(encoding="utf-8") for kind in ("package", "bare")]
        if saved[0] != saved[1]:
            failures.append(f"{label}: saved data differ:\n" + saved[0] + "\n---\n" + saved[1])


def main():
    program, case = sys.argv[1], Path(sys.argv[2])
    setup = json.loads((case / "case.json").read_text())
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        # The printed descriptor, beside the data file as it is.
        printed = run(program, ["describe", "--data", str(case / "data.csv")] + setup.get("args", []))
        if printed.returncode != 0:
            print(f"describe failed ({printed.returncode}):\n{printed.stderr}")
            return 1
        package = json.loads(printed.stdout)
        check_descriptor(package, setup, failures)
        beside = tmp / "beside"
        beside.mkdir()
        shutil.copyfile(case / "data.csv", beside / "data.csv")
        (beside / "datapackage.json").write_text(printed.stdout)
        if setup.get("beside_file", True):
            compare_runs(program, case, setup, beside, tmp, "beside", failures)

        # The package --out writes; a second one leaves it alone unless forced.
        out = tmp / "out"
        described = run(program, ["describe", "--data", str(case / "data.csv"), "--out", str(out)] + setup.get("args", []))
        if described.returncode != 0:
            failures.append(f"describe --out failed ({described.returncode}):\n{described.stderr}")
        else:
            compare_runs(program, case, setup, out, tmp, "out", failures)
            (out / "datapackage.json").write_text("{}\n")  # as edited since
            again = run(program, ["describe", "--data", str(case / "data.csv"), "--out", str(out)] + setup.get("args", []))
            if again.returncode != 2 or "give --force" not in again.stderr or \
                    (out / "datapackage.json").read_text() != "{}\n":
                failures.append(f"a second describe --out: exit {again.returncode}, {again.stderr!r}")
            forced = run(program, ["describe", "--data", str(case / "data.csv"), "--out", str(out), "--force"] +
                         setup.get("args", []))
            if forced.returncode != 0 or (out / "datapackage.json").read_text() == "{}\n":
                failures.append(f"describe --out --force: exit {forced.returncode}, {forced.stderr!r}")
    for failure in failures:
        print(failure)
    print(f"{case.name}: {'FAILED' if failures else 'ok'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

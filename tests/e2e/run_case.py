#!/usr/bin/env python3
"""Runs the program on one end-to-end case folder and compares what it wrote with what is expected.

A case folder holds:
  args            the program's arguments, one per line; {case} is the case folder, {tmp} a fresh
                  temporary folder; the JSON output goes to {tmp}/out.json, with --quiet, unless
                  the arguments say `--json -`: then standard output must hold the JSON alone
  expected.json   the JSON output expected (compared as parsed JSON)
  expected_exit   the exit status expected (default 0)
  expected_saved.csv   optional: the CSV of the data package saved under {tmp}/saved
  expected_stderr      optional: a text that standard error must contain; the case runs without
                       --quiet, which leaves only errors there, so that a note or warning can be
                       looked for too
Set UPDATE=1 to write the expected files from the program's current output instead. Whatever JSON
the program writes must also hold to docs/validatedata-output.schema.json, where the jsonschema
module is installed (scripts/setup.sh installs it).

With --stream after the case folder, the same case runs with the data read a row group at a time
(rows of three cases, so that groups, splits and row groups cross) and must give the same
output; with --row-groups, with the data held in memory as row groups of three cases, read in
two parts on two threads whatever the file's size. A case of a subcommand that holds its data
in memory as whole columns (rank, describe, rules) is skipped then (exit status 77).
"""
import difflib
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    import jsonschema
except ImportError:  # the comparison with the expected output still runs
    jsonschema = None

SCHEMA = Path(__file__).resolve().parents[2] / "docs" / "validatedata-output.schema.json"


def unified_diff(expected, actual, expected_name, actual_name):
    """The lines that differ, with three lines of context, as `diff -u` shows them."""
    return "".join(difflib.unified_diff(expected.splitlines(keepends=True), actual.splitlines(keepends=True),
                                        fromfile=expected_name, tofile=actual_name))


def schema_errors(document):
    """Where the JSON output departs from the documented schema, one line per place."""
    if jsonschema is None or document is None:
        return []
    schema = json.loads(SCHEMA.read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    return [f"{'/'.join(str(p) for p in error.absolute_path) or '(top)'}: {error.message}"
            for error in sorted(validator.iter_errors(document), key=lambda e: list(map(str, e.absolute_path)))]


def main():
    program, case = sys.argv[1], Path(sys.argv[2])
    mode = sys.argv[3] if len(sys.argv) > 3 else None
    update = os.environ.get("UPDATE") == "1" and mode is None
    with tempfile.TemporaryDirectory() as tmp:
        args = [line.strip().replace("{case}", str(case)).replace("{tmp}", tmp)
                for line in (case / "args").read_text().splitlines() if line.strip()]
        if mode is not None:
            if args and args[0] in ("rank", "describe", "rules"):
                print(f"{case.name}: {args[0]} holds its data in whole columns: no run in row groups")
                return 77
            if mode == "--stream":
                args += ["--stream", "--row-group-cases", "3"]
            else:
                args += ["--storage", "row-groups", "--row-group-cases", "3"]
        json_to_stdout = "--json" in args and args[args.index("--json") + 1:][:1] == ["-"]
        if not json_to_stdout:
            args += ["--json", os.path.join(tmp, "out.json")]
            if not (case / "expected_stderr").exists():
                args.append("--quiet")
        run = subprocess.run([program] + args, capture_output=True, text=True, timeout=120)
        failures = []

        expected_exit = int((case / "expected_exit").read_text()) if (case / "expected_exit").exists() else 0
        if update:
            # A case that now exits 0 needs no expected_exit: a stale one would fail the next run.
            if run.returncode != 0:
                (case / "expected_exit").write_text(f"{run.returncode}\n")
            else:
                (case / "expected_exit").unlink(missing_ok=True)
        elif run.returncode != expected_exit:
            failures.append(f"exit status {run.returncode}, expected {expected_exit}")

        out_json = Path(tmp) / "out.json"
        actual = json.loads(out_json.read_text()) if out_json.exists() else None
        if json_to_stdout:
            try:
                actual = json.loads(run.stdout)
            except ValueError as error:
                actual = None
                failures.append(f"standard output is not one JSON document ({error}):\n{run.stdout}")
        errors = schema_errors(actual)
        if errors:
            failures.append("JSON output does not hold to the schema:\n" + "\n".join(errors[:20]))
        if update:
            (case / "expected.json").write_text(json.dumps(actual, indent=2, ensure_ascii=False) + "\n")
        else:
            expected = json.loads((case / "expected.json").read_text())
            if actual != expected:
                failures.append("JSON output differs:\n" + unified_diff(json.dumps(expected, indent=2, ensure_ascii=False),
                                                                    json.dumps(actual, indent=2, ensure_ascii=False),
                                                                    "expected.json", "actual"))

        saved_csv = Path(tmp) / "saved" / "data.csv"
        if (case / "expected_saved.csv").exists() or (update and saved_csv.exists()):
            if update:
                (case / "expected_saved.csv").write_text(saved_csv.read_text())
            elif not saved_csv.exists():
                failures.append("no saved data package")
            elif saved_csv.read_text() != (case / "expected_saved.csv").read_text():
                failures.append("saved CSV differs:\n" + unified_diff((case / "expected_saved.csv").read_text(),
                                                                      saved_csv.read_text(), "expected_saved.csv",
                                                                      "saved/data.csv"))

        # What was saved loads again: no cell the saved schema does not allow.
        if saved_csv.exists():
            again = subprocess.run([program, "--data", str(Path(tmp) / "saved"), "-e",
                                    "VALIDATEDATA VARIABLES=ALL /VARCHECKS STATUS=OFF.", "--quiet"],
                                   capture_output=True, text=True, timeout=120)
            if again.returncode == 2:
                failures.append(f"the saved data package does not load:\n{again.stderr}")

        if (case / "expected_stderr").exists() and not update:
            want = (case / "expected_stderr").read_text().strip()
            if want not in run.stderr:
                failures.append(f"standard error lacks {want!r}:\n{run.stderr}")

        if failures:
            print(f"{case.name}: FAILED\nstderr:\n{run.stderr}")
            for failure in failures:
                print(failure)
            return 1
        print(f"{case.name}: ok")
        return 0


if __name__ == "__main__":
    sys.exit(main())

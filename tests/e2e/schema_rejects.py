#!/usr/bin/env python3
"""The JSON output's schema (docs/validatedata-output.schema.json) is what run_case.py holds every
case's output to; a schema that let anything through would pass them all. This takes the outputs
of three cases (the notes and a command, a rank run, a rules listing), checks that each passes,
then breaks one thing at a time in the way a faulty renderer would and checks that the schema
refuses each. Exit status 77 (skipped) without the jsonschema module.

Usage: schema_rejects.py SOURCE_DIR
"""
import json
import sys
from pathlib import Path

try:
    import jsonschema
except ImportError:
    print("no jsonschema module: skipped")
    sys.exit(77)


def cell_as_number(doc):
    """A cell's number written as a string, the way the earlier output had it."""
    table = doc["notes"][1]
    table["rows"][0]["cells"][0] = {"text": "3", "value": "3"}


def cell_without_text(doc):
    doc["notes"][1]["rows"][0]["cells"][0] = {"value": 3}


def command_check_in_run_summary_without_index(doc):
    del doc["summary"]["checks"][-1]["command"]


def command_index_in_a_command_summary(doc):
    check = dict(doc["summary"]["checks"][-1])
    doc["commands"][0]["summary"]["checks"].append(check)


def unknown_status(doc):
    doc["summary"]["status"] = "ok"


# (case folder, what is broken, how) — each change alone must make the document invalid.
BROKEN = [
    ("csv_rows_not_read", "an array at the top", lambda doc: [doc]),
    ("csv_rows_not_read", "no notes", lambda doc: doc.pop("notes")),
    ("csv_rows_not_read", "a key nobody documented", lambda doc: doc.update(extra=1)),
    ("csv_rows_not_read", "a number cell's value as a string", cell_as_number),
    ("csv_rows_not_read", "a number cell without its text", cell_without_text),
    ("csv_rows_not_read", "a run check without its command", command_check_in_run_summary_without_index),
    ("csv_rows_not_read", "a command's own check naming a command", command_index_in_a_command_summary),
    ("csv_rows_not_read", "a status the docs do not list", unknown_status),
    ("csv_rows_not_read", "an item of no known type", lambda doc: doc["notes"].append({"type": "picture"})),
    ("csv_rows_not_read", "a place with a line but no column", lambda doc: doc["notes"][0]["place"].update(line=3)),
    ("syntax_error_first", "a place's line as a string",
     lambda doc: doc["commands"][0]["items"][0]["place"].update(line="3")),
    ("rank_criteria_mixed", "rank's command without its items", lambda doc: doc["rank"].pop("items")),
    ("rank_criteria_mixed", "both subcommands' objects", lambda doc: doc.update(rules={
        "rules": [], "problems": [], "warnings": [], "valid": True})),
    ("rules_listing", "the listing without its validity", lambda doc: doc["rules"].pop("valid")),
]


def main():
    source = Path(sys.argv[1])
    schema = json.loads((source / "docs" / "validatedata-output.schema.json").read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
    for case in sorted({case for case, _, _ in BROKEN}):
        good = json.loads((source / "tests" / "e2e" / case / "expected.json").read_text())
        failures += [f"{case}: the expected output fails the schema: {e.message}" for e in validator.iter_errors(good)]
    for case, what, change in BROKEN:
        doc = json.loads((source / "tests" / "e2e" / case / "expected.json").read_text())
        changed = change(doc)
        doc = changed if isinstance(changed, list) else doc
        if validator.is_valid(doc):
            failures.append(f"{case}: the schema lets through {what}")
    for failure in failures:
        print(failure)
    print("ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

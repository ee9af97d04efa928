#!/usr/bin/env python3
"""Randomised differential test: every way of holding the data must give the same answer.

The program holds a dataset whole in memory, as resident row groups, or streams it a row group
at a time from the file; each of them reads the file in one chunk or cut into chunks (on one
thread or two), and it reads a bare CSV file from standard input through a copy. Whatever the path, the JSON output, the saved package and the
exit status must be the same byte for byte. This script makes random datasets (bare CSV files
and data packages with missing-value codes, labels, constraints and stored rules) and random
commands from a seed, runs each case in every mode and compares each mode with the whole run.
Case I is made from the seed and I alone, so `--first I --cases 1` makes it again.

    differential.py --program build/app/validatedata --seed 7 --cases 300 --jobs 2

On a difference it prints the seed, the case, both command lines (runnable: the case's files
are kept) and a unified diff. With --shrink it makes the failing case as small as it can
(rows, columns, rules, command parts) while the difference persists and writes it as an
end-to-end case folder (tests/e2e/ by default, --shrink-into to choose). Exit status 0 when no
mode differed, 1 when one did, 2 when the program cannot be run.

Where the program predates the storage options (--storage, --row-group-cases, --part-bytes,
--threads), the modes fall back to what it has: --stream, and VALIDATEDATA_ROW_GROUP_CASES for
row groups in memory read in two parts.
"""
import argparse
import concurrent.futures
import copy
import dataclasses
import difflib
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
E2E_DIR = HERE.parent / "e2e"
RUN_TIMEOUT = 120

# ---------------------------------------------------------------------------------------------
# Cases


@dataclasses.dataclass
class Column:
    name: str
    role: str                  # data, id, split, weight, outcome
    type: str                  # the package field's type: integer, number, string
    cells: list
    title: str = None
    missing: list = None       # the field's missingValues
    categories: list = None
    constraints: dict = None
    attributes: dict = None
    measure: str = None
    late_text: bool = False    # numbers with one text cell far down


@dataclasses.dataclass
class Command:
    lead: list                 # [keyword, [values]]: VARIABLES, ID, CROSSVARRULES
    subs: list                 # [name, [keywords]]: VARCHECKS, IDCHECKS, ...
    wrapped: bool = False      # each subcommand on a line of its own

    def text(self):
        words = ["VALIDATEDATA"]
        for keyword, values in self.lead:
            words.append(f"{keyword}={' '.join(values)}")
        for name, keywords in self.subs:
            words.append(("\n  " if self.wrapped else "") + " ".join([f"/{name}"] + keywords))
        return " ".join(words) + "."


@dataclasses.dataclass
class Case:
    seed: str
    index: int
    package: bool
    columns: list
    blank_before: list         # per row: a blank line (no record) is written before it
    delimiter: str = ","
    crlf: bool = False
    bom: bool = False
    final_newline: bool = True
    resource_attributes: dict = None
    schema_missing: list = None
    primary_key: list = None
    package_split: list = None
    package_weight: str = None
    commands: list = None      # None: the default check
    split_by: list = dataclasses.field(default_factory=list)
    weight: str = None
    flags: list = dataclasses.field(default_factory=list)
    save: bool = False
    part_bytes: int = 4096
    stdin_storage: str = "whole"
    ragged: dict = dataclasses.field(default_factory=dict)   # row -> fields written, more or fewer

    @property
    def rows(self):
        return len(self.blank_before)

    def data_arg(self):
        return "datapackage.json" if self.package else "data.csv"

    def syntax_text(self):
        return None if self.commands is None else "\n".join(c.text() for c in self.commands)

    def options(self):
        """The program's arguments for this case, after --data."""
        args = []
        if self.commands is not None:
            args += ["-e", self.syntax_text()]
        if self.split_by:
            args += ["--split-by"] + self.split_by
        if self.weight:
            args += ["--weight", self.weight]
        return args + self.flags

    def describe(self):
        kind = "package" if self.package else "bare CSV"
        return f"{kind}, {self.rows} rows, {len(self.columns)} columns"


TEXTS = ["a", "b", "c", "abc", "Ann", "Bo", "x y", "DE", "de", "FR", "United Kingdom", "Zoë", "naïve", "日本",
         "a,b", 'say "hi"', "O'Brien", "two\nlines", "trail  ", "A", "zz", "-", "?", "0", "00123"]
NA_TOKENS = ["NA", "N/A", "NaN", "nan", "null", "NULL", "#N/A", "."]


def pick_rows(rng):
    """Row counts that cut row groups of 1, 2, 3, 7 and 1,000 cases and small parts differently."""
    r = rng.random()
    if r < 0.12:
        return rng.randint(0, 10)
    if r < 0.74:
        return rng.randint(10, 200)
    if r < 0.92:
        return rng.randint(200, 1100)
    return rng.randint(1100, 4000)


def number_text(rng, value, decimals):
    text = f"{value:.{decimals}f}"
    if rng.random() < 0.01:
        text = f"{value:.3e}"
    return text


def sprinkle_missing(rng, cells, rate, tokens):
    for i in range(len(cells)):
        if rng.random() < rate:
            cells[i] = rng.choice(tokens)
    return cells


def numeric_cells(rng, n, package, integer):
    """A numeric column: codes, measurements or a constant, with its gaps."""
    shape = rng.choice(["codes", "codes", "measure", "measure", "constant", "sparse", "wide"])
    if shape == "codes":
        top = rng.choice([1, 2, 3, 5, 9])
        cells = [str(rng.randint(1, top)) for _ in range(n)]
    elif shape == "constant":
        value = rng.choice(["0", "1", "5", "1000000"])
        cells = [value] * n
        if n and rng.random() < 0.5:
            cells[rng.randrange(n)] = "6"
    elif shape == "wide":
        cells = [str(rng.randint(-10 ** 9, 10 ** 9)) for _ in range(n)]
    else:
        mean, spread = rng.choice([(50, 10), (0.5, 0.001), (-3, 2), (1e6, 1)])
        decimals = 0 if integer else rng.choice([1, 2, 3, 6])
        cells = [number_text(rng, rng.gauss(mean, spread), decimals) for _ in range(n)]
        if integer:
            cells = [str(int(float(c))) for c in cells]
    rate = {"sparse": 0.85}.get(shape, rng.choice([0.0, 0.02, 0.1, 0.3]))
    tokens = [""] + ([] if package else NA_TOKENS)
    return sprinkle_missing(rng, cells, rate, tokens)


def text_cells(rng, n):
    vocabulary = rng.sample(TEXTS, rng.randint(1, 8))
    if rng.random() < 0.2:
        # one category per case, nearly: too many categories
        cells = [f"t{i}" for i in range(n)]
    else:
        cells = [rng.choice(vocabulary) for _ in range(n)]
    return sprinkle_missing(rng, cells, rng.choice([0.0, 0.05, 0.3]), [""])


def late_text_cells(rng, n):
    """Numbers, then one text cell far down: the column turns into a string column late."""
    cells = [str(rng.randint(0, 300)) for _ in range(n)]
    sprinkle_missing(rng, cells, 0.05, ["", "NA"])
    if n:
        cells[rng.randint(int(n * 0.6), n - 1)] = rng.choice(["abc", "n/a?", "12a", "x y", "1.2.3"])
    return cells


class QuotedCell(str):
    """A cell the bare file writes in quotes: a quoted "NA" is a text, a bare one missing."""


def token_text_cells(rng, n):
    """Texts with missing-value tokens, some bare and some quoted, as R writes them."""
    cells = text_cells(rng, n)
    quote_all = rng.random() < 0.5
    for i in range(n):
        if rng.random() < 0.1:
            cells[i] = rng.choice(NA_TOKENS + ["-9"])
            if rng.random() < 0.3:
                cells[i] = QuotedCell(cells[i])
        elif quote_all and cells[i]:
            cells[i] = QuotedCell(cells[i])
    return cells


def styled_cells(rng, n):
    """Numbers that show a decimal comma or grouped digits only far down the file, now and then with
    a cell that is no number after all."""
    comma = rng.random() < 0.5
    cells = [str(rng.randint(0, 900)) for _ in range(n)]
    for i in range(int(n * 0.6), n):
        if rng.random() < 0.3:
            value = rng.uniform(1000, 2_000_000)
            cells[i] = (f"{value:,.2f}".replace(",", " ").replace(".", ",").replace(" ", ".") if comma
                        else f"{value:,.1f}")
    if n and rng.random() < 0.2:
        cells[rng.randrange(n)] = "n/a?"
    return sprinkle_missing(rng, cells, 0.03, ["", "NA"])


def id_cells(rng, n, strings):
    ids = list(range(1, n + 1))
    if rng.random() < 0.5:
        rng.shuffle(ids)
    cells = [f"S{i:04d}" if strings else str(i) for i in ids]
    for i in range(1, n):
        if rng.random() < 0.05:
            cells[i] = cells[rng.randrange(i)]
    return sprinkle_missing(rng, cells, rng.choice([0.0, 0.02, 0.1]), [""])


def split_cells(rng, n, strings):
    """Values in consecutive runs, the groups in no particular order; now and then not grouped."""
    if n == 0:
        return []
    groups = min(n, rng.choice([1, 2, 3, 4, 6, 12]))
    pool = [f"G{v}" for v in range(1, 30)] if strings else [str(v) for v in range(1, 30)]
    values = rng.sample(pool, groups)
    if groups > 1 and rng.random() < 0.1:
        values[rng.randrange(groups)] = ""
    cuts = sorted(rng.sample(range(1, n), groups - 1)) if groups > 1 else []
    cells = []
    for g, (start, end) in enumerate(zip([0] + cuts, cuts + [n])):
        cells += [values[g]] * (end - start)
    if groups > 2 and rng.random() < 0.08:
        cells[-1] = cells[0]          # an earlier group comes back: the data are not grouped
    return cells


def weight_cells(rng, n):
    cells = [number_text(rng, rng.uniform(0.2, 3), 2) for _ in range(n)]
    for i in range(n):
        r = rng.random()
        if r < 0.03:
            cells[i] = ""
        elif r < 0.05:
            cells[i] = rng.choice(["0", "-1"])
    return cells


def make_columns(rng, n, package):
    """The columns of a dataset, each with a role."""
    columns = []
    names = set()

    def add(column):
        base, k = column.name, 2
        while column.name.lower() in names:
            column.name = f"{base}_{k}"
            k += 1
        names.add(column.name.lower())
        columns.append(column)
        return column

    if rng.random() < 0.7:
        # not "id": in a VARIABLES list that would read as the ID keyword
        add(Column(rng.choice(["pid", "subject"]), "id", "string" if rng.random() < 0.3 else "integer", []))
        columns[-1].cells = id_cells(rng, n, columns[-1].type == "string")
        if rng.random() < 0.3:
            add(Column("visit", "id", "integer", [str(rng.randint(1, 3)) for _ in range(n)]))
            sprinkle_missing(rng, columns[-1].cells, 0.02, [""])
    if rng.random() < 0.5:
        strings = rng.random() < 0.3
        add(Column("g", "split", "string" if strings else "integer", split_cells(rng, n, strings)))
        if rng.random() < 0.2:
            add(Column("h", "split", "integer", [str(rng.randint(1, 2)) for _ in range(n)]))
            # sorted within g so that the pair stays grouped
            runs, start = [], 0
            for i in range(1, n + 1):
                if i == n or columns[-2].cells[i] != columns[-2].cells[start]:
                    runs.append((start, i))
                    start = i
            for start, end in runs:
                columns[-1].cells[start:end] = sorted(columns[-1].cells[start:end])
    for k in range(rng.randint(1, 7)):
        kind = rng.choice(["int", "int", "num", "num", "text", "text", "late"] + ([] if package else ["tokens", "styled"]))
        name = rng.choice(["x", "y", "z", "age", "score", "code", "q", "val", "s", "note", "cat"]) + str(k + 1)
        if kind == "text":
            add(Column(name, "data", "string", text_cells(rng, n)))
        elif kind == "tokens":
            add(Column(name, "data", "string", token_text_cells(rng, n)))
        elif kind == "styled":
            add(Column(name, "data", "number", styled_cells(rng, n), late_text=True))
        elif kind == "late":
            add(Column(name, "data", "string", late_text_cells(rng, n), late_text=True))
        else:
            integer = kind == "int"
            add(Column(name, "data", "integer" if integer else "number", numeric_cells(rng, n, package, integer)))
    if rng.random() < 0.25:
        add(Column("w", "weight", "number", weight_cells(rng, n)))
    rng.shuffle(columns)
    return columns


def blank_some_rows(rng, columns, n):
    """Cases that are empty in every analysis column, and now and then in every column."""
    if n == 0 or rng.random() < 0.4:
        return
    for i in rng.sample(range(n), max(1, int(n * rng.choice([0.01, 0.05, 0.2])))):
        everything = rng.random() < 0.2
        for column in columns:
            if column.role == "data" or (everything and column.role in ("id", "weight")):
                column.cells[i] = ""


def malform_rows(rng, case):
    """Rows with too many or too few fields, and in a package cells of a declared number that
    are none: read as missing and listed, alike however the file is read."""
    n, width = case.rows, len(case.columns)
    if n == 0:
        return
    for i in rng.sample(range(n), min(n, rng.randint(1, 6))):
        short = width > 1 and rng.random() < 0.5
        case.ragged[i] = rng.randint(1, width - 1) if short else width + rng.randint(1, 3)
    numbers = [c for c in case.columns if c.role == "data" and c.type in ("integer", "number")]
    if case.package and numbers:
        for i in rng.sample(range(n), min(n, rng.randint(1, 4))):
            rng.choice(numbers).cells[i] = rng.choice(["bad", "1.5.2", "12abc"])
    if rng.random() < 0.15:
        case.flags.append("--strict")


def package_details(rng, case):
    """Missing-value codes, labels, constraints and rules of a data package."""
    n = case.rows
    if rng.random() < 0.3:
        case.schema_missing = ["", "NA"] if rng.random() < 0.5 else ["", "-9"]
    data = [c for c in case.columns if c.role == "data"]
    for column in data:
        numeric = column.type != "string"
        if numeric and rng.random() < 0.4:
            codes = rng.sample(["-9", "99", "NA", "-1"], rng.randint(1, 2))
            column.missing = [""] + [{"value": c, "label": "Not asked"} if rng.random() < 0.3 else c for c in codes]
            for code in codes:
                sprinkle_missing(rng, column.cells, rng.choice([0.02, 0.1]), [code])
        elif not numeric and rng.random() < 0.25:
            column.missing = ["", "NA", "-"]
        if numeric and column.type == "integer" and rng.random() < 0.35:
            values = sorted({c for c in column.cells if c.lstrip("-").isdigit()}, key=int)[:6] or ["1"]
            column.categories = [{"value": int(v), "label": f"L{v}"} if rng.random() < 0.9 else int(v)
                                 for v in values[:rng.randint(1, len(values))]]
        if numeric and rng.random() < 0.2:
            column.measure = rng.choice(["nominal", "ordinal", "scale"])
        if rng.random() < 0.3:
            column.title = f"{column.name} label"
        if column.late_text and rng.random() < 0.15:
            # declared a number: the text far down is read as missing and listed, or with
            # --strict stops the load, alike however read
            column.type = "number"
            column.missing = ["", "NA"]
        if rng.random() < 0.3:
            column.constraints = constraints_for(rng, column)
    ids = [c.name for c in case.columns if c.role == "id"]
    if ids and rng.random() < 0.5:
        case.primary_key = ids
    splits = [c.name for c in case.columns if c.role == "split"]
    if splits and rng.random() < 0.5:
        case.package_split = splits
    weights = [c.name for c in case.columns if c.role == "weight"]
    if weights and rng.random() < 0.5:
        case.package_weight = weights[0]
    add_rules(rng, case, data, n)


def constraints_for(rng, column):
    constraints = {}
    if rng.random() < 0.3:
        constraints["required"] = True
    if column.type == "string":
        for key, value in [("pattern", "[a-zA-Z ]+"), ("minLength", 2), ("maxLength", 3), ("enum", ["a", "b", "DE"])]:
            if rng.random() < 0.3:
                constraints[key] = value
    else:
        for key, value in [("minimum", 1), ("maximum", 4), ("exclusiveMinimum", 0), ("exclusiveMaximum", 100),
                           ("enum", [1, 2, 3])]:
            if rng.random() < 0.3:
                constraints[key] = value
    return constraints or {"required": True}


def stored_outcome(rng, case, name, n):
    """A data column that holds a rule's outcome, computed elsewhere: mostly 0, some 1, gaps."""
    cells = [rng.choice(["0", "0", "0", "1", ""]) for _ in range(n)]
    column = Column(name, "outcome", "integer", cells, attributes={"$VD.RuleOutcomeVar": ["Yes"]})
    case.columns.insert(rng.randint(0, len(case.columns)), column)
    return column


def standard_rule(rng, column, number):
    label = f"Label='Rule {number} on {column.name}'"
    flags = ", ".join(f"{flag}={rng.choice(['Yes', 'No'])}"
                      for flag in ("FlagUserMissing", "FlagSystemMissing", "FlagBlank"))
    if column.type == "string":
        if rng.random() < 0.5:
            items = " ".join(rng.sample(["a", "b", "DE", "'x y'", "Ann"], 3))
            return f"{label}, Type=String, Domain=List, List={items}, CaseSensitive={rng.choice(['Yes', 'No'])}, {flags}"
        # a pattern alone checks nothing in a Range rule: a flag must be on too
        return f"{label}, Type=String, Domain=Range, Pattern='[a-z]+', FlagBlank=Yes, " + flags.rsplit(", ", 1)[0]
    if rng.random() < 0.4:
        return f"{label}, Type=Numeric, Domain=List, List=1 2 3.0, CaseSensitive=No, {flags}"
    extra = rng.choice(["", ", FlagNoninteger=Yes", ", FlagUnlabeled=Yes"])
    low, high = rng.choice([(1, 3), (0, 100), (-5, 5), (40, 60)])
    bounds = rng.choice([f"Minimum={low}, Maximum={high}", f"Minimum={low}", f"Maximum={high}"])
    return f"{label}, Type=Numeric, Domain=Range, {bounds}, {flags}{extra}"


def cross_expression(rng, numbers, strings):
    a = rng.choice(numbers) if numbers else None
    b = rng.choice(numbers) if numbers else None
    s = rng.choice(strings) if strings else None
    choices = []
    if a:
        choices += [f"{a} > {b}", f"{a} >= 2 and {b} < 50", f"{a} is missing and {b} is not missing",
                    f"{a} + {b} > 10", f"{a} in (1, 2)", f"{a} not between 1 and 5", f"abs({a} - {b}) > 2",
                    f"round({a}) <> {a}", f"{a} / ({b} - 1) > 1", f"not ({a} < 3 or {b} is missing)"]
    if s:
        choices += [f"length({s}) > 2", f"upper({s}) = 'A'", f"not matches({s}, '[a-z]+')", f"{s} is missing",
                    f"{s} in ('a', 'b')", f"trim({s}) <> {s}"]
    if a and s:
        choices.append(f"{a} > 3 and lower({s}) = 'de'")
    if rng.random() < 0.02:
        choices = ["nosuchvar > 1"]
    return rng.choice(choices)


def add_rules(rng, case, data, n):
    """Standard rules by reference, cross-variable rules, each outcome computed or stored."""
    srules, crules, number = [], [], 0
    names = {c.name.lower() for c in case.columns}

    def outcome_name(base):
        name, k = base, 2
        while name.lower() in names:
            name = f"{base}_{k}"
            k += 1
        names.add(name.lower())
        return name

    for column in list(data):
        if rng.random() < 0.3:
            number += 1
            srules.append(standard_rule(rng, column, number))
            outcome = outcome_name(f"{column.name}_flag")
            if rng.random() < 0.35:
                stored_outcome(rng, case, outcome, n)
            column.attributes = {"$VD.SRuleRef": [f"Rule=$VD.SRule[{len(srules)}], OutcomeVar={outcome}"]}
    numbers = [c.name for c in data if c.type != "string"]
    strings = [c.name for c in data if c.type == "string"]
    if (numbers or strings) and rng.random() < 0.5:
        for _ in range(rng.randint(1, 3)):
            number += 1
            outcome = outcome_name(f"cr{number}")
            if rng.random() < 0.3:
                stored_outcome(rng, case, outcome, n)
            expression = cross_expression(rng, numbers, strings)
            crules.append(f'Label="Cross {number}", Expression="{expression}", OutcomeVar={outcome}')
    if rng.random() < 0.1:
        stored_outcome(rng, case, outcome_name("marked"), n)     # marked, but no rule's
    attributes = {}
    if srules:
        attributes["$VD.SRule"] = srules
    if crules:
        attributes["$VD.CRule"] = crules
    case.resource_attributes = attributes or None


def variable_list(rng, case, candidates):
    names = [c.name for c in case.columns]
    r = rng.random()
    if r < 0.12 or not candidates:
        return ["ALL"]
    if r < 0.22 and len(names) >= 2:
        first, last = sorted(rng.sample(range(len(names)), 2))
        return [names[first], "TO", names[last]]
    return rng.sample(candidates, rng.randint(1, len(candidates)))


def make_command(rng, case):
    data = [c.name for c in case.columns if c.role == "data"]
    ids = [c.name for c in case.columns if c.role == "id"]
    lead = []
    if rng.random() < 0.88:
        candidates = data + ([rng.choice(ids)] if ids and rng.random() < 0.05 else [])
        lead.append(["VARIABLES", variable_list(rng, case, candidates)])
    if ids and rng.random() < 0.6:
        lead.append(["ID", rng.sample(ids, rng.randint(1, len(ids)))])
    crules = (case.resource_attributes or {}).get("$VD.CRule", [])
    has_constraint_crules = any(c.constraints and set(c.constraints) & {"exclusiveMinimum", "exclusiveMaximum",
                                                                        "pattern", "minLength", "maxLength"}
                                for c in case.columns)
    if (crules or has_constraint_crules) and rng.random() < 0.6:
        if rng.random() < 0.7 or not crules:
            lead.append(["CROSSVARRULES", ["ALL"]])
        else:
            lead.append(["CROSSVARRULES", [str(i) for i in sorted(rng.sample(range(1, len(crules) + 1),
                                                                              rng.randint(1, len(crules))))]])
    if not lead:
        lead.append(["VARIABLES", ["ALL"]])

    subs = []
    if rng.random() < 0.6:
        keywords = [f"STATUS={rng.choice(['ON', 'ON', 'OFF'])}",
                    f"PCTMISSING={rng.choice(['1', '5', '30', '50', '70', '99.5', '100'])}",
                    f"PCTEQUAL={rng.choice(['10', '50', '95', '100'])}",
                    f"PCTUNEQUAL={rng.choice(['10', '50', '90', '100'])}",
                    f"CV={rng.choice(['0', '0.001', '0.5', '2'])}",
                    f"STDDEV={rng.choice(['0', '0.1', '1', '10'])}"]
        subs.append(["VARCHECKS", rng.sample(keywords, rng.randint(1, 4))])
    if rng.random() < (0.6 if ids else 0.05):
        subs.append(["IDCHECKS", rng.choice([["INCOMPLETE", "DUPLICATE"], ["INCOMPLETE"], ["DUPLICATE"], ["NONE"]])])
    if rng.random() < 0.5:
        keywords = [f"REPORTEMPTY={rng.choice(['YES', 'YES', 'NO'])}",
                    f"SCOPE={rng.choice(['ANALYSISVARS', 'ALLVARS'])}"]
        subs.append(["CASECHECKS", rng.sample(keywords, rng.randint(1, 2))])
    if rng.random() < 0.3:
        subs.append(["RULESUMMARIES", rng.choice([["BYVARIABLE", "BYRULE"], ["BYRULE"], ["BYVARIABLE"], ["NONE"]])])
    if rng.random() < 0.4:
        keywords = [f"DISPLAY={rng.choice(['YES', 'YES', 'NO'])}", f"MINVIOLATIONS={rng.randint(1, 3)}",
                    f"CASELIMIT={rng.choice(['FIRSTN(1)', 'FIRSTN(3)', 'FIRSTN(10)', 'NONE'])}"]
        subs.append(["CASEREPORT", rng.sample(keywords, rng.randint(1, 3))])
    if rng.random() < 0.6:
        named = {"EMPTYCASE": "ec", "INCOMPLETEID": "incomplete", "DUPLICATEID": "dupgroup",
                 "RULEVIOLATIONS": "violations"}
        keywords = rng.sample(list(named), rng.randint(1, 4))
        subs.append(["SAVE", [f"{k}({named[k]})" if rng.random() < 0.3 else k for k in keywords]])
    if rng.random() < 0.02:
        subs.append(["VARCHECKS", ["PCTMISSING=0"]])     # a mistake: the error must be the same too
    rng.shuffle(subs)
    return Command(lead, subs, wrapped=rng.random() < 0.1)


def make_case(seed, index):
    rng = random.Random(f"{seed}/{index}")
    n = pick_rows(rng)
    package = rng.random() < 0.55
    columns = make_columns(rng, n, package)
    blank_some_rows(rng, columns, n)
    blank_before = [rng.random() < 0.01 for _ in range(n)] if rng.random() < 0.2 else [False] * n
    case = Case(str(seed), index, package, columns, blank_before)
    case.crlf = rng.random() < 0.15
    case.bom = rng.random() < 0.05
    case.final_newline = rng.random() < 0.9
    if rng.random() < 0.12:
        case.delimiter = rng.choice([";", "\t", "|"])
    if package:
        package_details(rng, case)
    if rng.random() < 0.15:
        malform_rows(rng, case)

    if rng.random() < 0.08:
        case.commands = None
    else:
        case.commands = [make_command(rng, case) for _ in range(1 if rng.random() < 0.85 else 2)]
    splits = [c.name for c in columns if c.role == "split"]
    if splits and (not package or case.package_split is None or rng.random() < 0.3):
        if rng.random() < 0.85:
            case.split_by = splits if rng.random() < 0.7 else splits[:1]
    weights = [c.name for c in columns if c.role == "weight"]
    if weights and rng.random() < 0.5:
        case.weight = weights[0]
    stored = any(c.role == "outcome" for c in case.columns)
    if stored and rng.random() < 0.2:
        case.flags.append("--evaluate-rules")
    if rng.random() < 0.1:
        case.flags.append("--fail-on-findings")
    saves = case.commands is not None and any(name == "SAVE" for c in case.commands for name, _ in c.subs)
    case.save = rng.random() < (0.9 if saves else 0.25)
    case.part_bytes = int(2 ** rng.uniform(6, 12))
    case.stdin_storage = rng.choice(["whole", "row-groups", "stream"])
    return case


def csv_text(case):
    quote_needed = (case.delimiter, '"', "\n", "\r")

    def field(text):
        if (isinstance(text, QuotedCell) or any(ch in text for ch in quote_needed)
                or (len(case.columns) == 1 and text == "")):
            return '"' + text.replace('"', '""') + '"'
        return text

    end = "\r\n" if case.crlf else "\n"
    lines = [case.delimiter.join(field(c.name) for c in case.columns)]
    for i in range(case.rows):
        if case.blank_before[i]:
            lines.append("")
        cells = [field(c.cells[i]) for c in case.columns]
        fields = case.ragged.get(i, len(cells))
        cells = cells[:fields] + [f"extra{k}" for k in range(fields - len(cells))]
        lines.append(case.delimiter.join(cells))
    text = end.join(lines) + (end if case.final_newline or not lines[-1] else "")
    return ("\ufeff" if case.bom else "") + text


def descriptor(case):
    fields = []
    for c in case.columns:
        field = {"name": c.name, "type": c.type}
        for key, value in [("title", c.title), ("missingValues", c.missing), ("categories", c.categories),
                           ("measure", c.measure), ("constraints", c.constraints), ("attributes", c.attributes)]:
            if value is not None:
                field[key] = value
        fields.append(field)
    schema = {"fields": fields}
    if case.schema_missing is not None:
        schema["missingValues"] = case.schema_missing
    if case.primary_key:
        schema["primaryKey"] = case.primary_key
    resource = {"name": "data", "path": "data.csv", "schema": schema}
    if case.delimiter != ",":
        resource["dialect"] = {"delimiter": case.delimiter}
    if case.resource_attributes:
        resource["attributes"] = case.resource_attributes
    if case.package_split:
        resource["splitBy"] = case.package_split
    if case.package_weight:
        resource["weightBy"] = case.package_weight
    return {"name": "differential", "resources": [resource]}


def write_data(case, folder):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "data.csv").write_bytes(csv_text(case).encode("utf-8"))
    if case.package:
        (folder / "datapackage.json").write_text(json.dumps(descriptor(case), indent=1, ensure_ascii=False) + "\n")


# ---------------------------------------------------------------------------------------------
# Modes


@dataclasses.dataclass
class Mode:
    name: str
    args: list
    env: dict
    stdin: bool = False


class Program:
    """The program under test and the storage options it knows."""

    def __init__(self, path):
        self.path = str(Path(path).resolve())
        self.options = self._probe()

    def _probe(self):
        known = set()
        with tempfile.TemporaryDirectory() as tmp:
            data = Path(tmp) / "p.csv"
            data.write_text("a\n1\n2\n")
            for option, value in [("--storage", "whole"), ("--row-group-cases", "3"), ("--part-bytes", "64"),
                                  ("--threads", "1")]:
                run = subprocess.run([self.path, "--data", str(data), "-e", "VALIDATEDATA VARIABLES=a.", "--quiet",
                                      option, value], capture_output=True, text=True, timeout=RUN_TIMEOUT,
                                     env=clean_env())
                # Only the parser's complaint says the option is unknown: a value refused on its
                # own (an option that wants another beside it) still shows the option is there.
                unknown = run.returncode == 2 and "not expected" in run.stderr and option in run.stderr
                if not unknown:
                    known.add(option)
        return known

    def modes(self, case):
        """Every mode of a case, the reference (whole) first."""
        has = self.options.__contains__
        modes = [Mode("whole", ["--storage", "whole"] if has("--storage") else [], {})]
        modes.append(Mode("stream", ["--stream"], {}))
        # --storage stream here, so that both ways of asking for a stream are compared
        stream = ["--storage", "stream"] if has("--storage") else ["--stream"]
        stream3 = stream + ["--row-group-cases", "3"] if has("--row-group-cases") else ["--stream"]
        stream3_env = {} if has("--row-group-cases") else {"VALIDATEDATA_ROW_GROUP_CASES": "3"}
        # The scan of a streamed file and the whole read cut the file into chunks too.
        chunks = ["--part-bytes", str(case.part_bytes)] if has("--part-bytes") else []
        modes.append(Mode("stream-rg3", stream3 + chunks, stream3_env))
        if chunks and has("--storage"):
            modes.append(Mode("whole-chunks", ["--storage", "whole"] + chunks, {}))
        if has("--threads"):
            modes.append(Mode("stream-rg3-t1", stream3 + ["--threads", "1"], stream3_env))
        for cases in (1, 2, 3, 7, 1000):
            modes.append(self._row_groups(f"rg{cases}", cases, case, threads=2))
        if has("--threads"):
            modes.append(self._row_groups("rg3-t1", 3, case, threads=1))
        if not case.package:
            if case.stdin_storage == "row-groups":
                base = self._row_groups("", 3, case, threads=2)
            elif case.stdin_storage == "stream":
                base = Mode("", ["--stream"], {})
            else:
                base = Mode("", modes[0].args, {})
            modes.append(Mode(f"stdin-{case.stdin_storage}", base.args, base.env, stdin=True))
        return modes

    def _row_groups(self, name, cases, case, threads):
        has = self.options.__contains__
        if not has("--storage") or not has("--row-group-cases"):
            return Mode(name, [], {"VALIDATEDATA_ROW_GROUP_CASES": str(cases)})
        args = ["--storage", "row-groups", "--row-group-cases", str(cases)]
        if has("--part-bytes"):
            args += ["--part-bytes", str(case.part_bytes)]
        if has("--threads"):
            args += ["--threads", str(threads)]
        return Mode(name, args, {})


def clean_env(extra=None):
    env = {k: v for k, v in os.environ.items() if k != "VALIDATEDATA_ROW_GROUP_CASES"}
    env.update(extra or {})
    return env


@dataclasses.dataclass
class Outcome:
    status: object             # the exit status, or "timeout"
    stderr: str
    json: bytes                # None when no JSON was written
    saved: dict                # file name -> bytes of the saved package
    argv: list
    env: dict


def run_mode(program, folder, case, mode):
    """Runs one mode of a case in its folder; the files it writes are named after the mode."""
    out = f"out-{mode.name}.json"
    saved = f"saved-{mode.name}"
    argv = [program.path, "--data", "-" if mode.stdin else case.data_arg()] + case.options() + mode.args
    argv += ["--json", out, "--quiet"]
    if case.save:
        argv += ["--save", saved]
    for stale in (folder / out, folder / saved):
        if stale.is_dir():
            shutil.rmtree(stale)
        elif stale.exists():
            stale.unlink()
    stdin = (folder / "data.csv").read_bytes() if mode.stdin else None
    try:
        run = subprocess.run(argv, cwd=folder, input=stdin, stdin=None if mode.stdin else subprocess.DEVNULL,
                             capture_output=True, timeout=RUN_TIMEOUT, env=clean_env(mode.env))
        status, stderr = run.returncode, run.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        status, stderr = "timeout", ""
    json_bytes = (folder / out).read_bytes() if (folder / out).exists() else None
    files = {}
    if (folder / saved).is_dir():
        files = {p.name: p.read_bytes() for p in sorted((folder / saved).iterdir())}
    if mode.stdin:
        # The only thing allowed to differ: standard input is shown under its own name, "-" in
        # the loading notes and "<stdin>" in messages with a line number.
        stderr = stderr.replace("<stdin>:", "data.csv:").replace("note: -: ", "note: data.csv: ")
        if json_bytes is not None:
            json_bytes = json_bytes.replace(b'"<stdin>:', b'"data.csv:').replace(b'"-: ', b'"data.csv: ')
            json_bytes = re.sub(rb'("file": ?)"(<stdin>|-)"', rb'\1"data.csv"', json_bytes)
    return Outcome(status, stderr, json_bytes, files, argv, mode.env)


def pretty(json_bytes):
    if json_bytes is None:
        return "(no JSON written)\n"
    try:
        return json.dumps(json.loads(json_bytes), indent=1, ensure_ascii=False) + "\n"
    except ValueError:
        return json_bytes.decode("utf-8", "replace")


def unified(a, b, a_name, b_name):
    return "".join(difflib.unified_diff(a.splitlines(keepends=True), b.splitlines(keepends=True), a_name, b_name))


def differences(reference, other, ref_name, other_name):
    """What differs between two outcomes, as readable text; empty when they are the same."""
    found = []
    if reference.status != other.status:
        found.append(f"exit status: {ref_name} {reference.status}, {other_name} {other.status}")
    if reference.json != other.json:
        found.append("JSON output differs:\n" + (unified(pretty(reference.json), pretty(other.json),
                                                         f"{ref_name}.json", f"{other_name}.json")
                                                 or "(the same once parsed: the bytes differ)"))
    if reference.saved.keys() != other.saved.keys():
        found.append(f"saved files: {ref_name} {sorted(reference.saved)}, {other_name} {sorted(other.saved)}")
    for name in sorted(reference.saved.keys() & other.saved.keys()):
        if reference.saved[name] != other.saved[name]:
            a = reference.saved[name].decode("utf-8", "replace")
            b = other.saved[name].decode("utf-8", "replace")
            found.append(f"saved {name} differs:\n" + unified(a, b, f"{ref_name}/{name}", f"{other_name}/{name}"))
    if reference.stderr != other.stderr:
        found.append("standard error differs:\n" + unified(reference.stderr, other.stderr, ref_name, other_name))
    return found


def command_line(folder, outcome, stdin):
    env = "".join(f"{k}={v} " for k, v in outcome.env.items())
    line = f"cd {shlex.quote(str(folder))} && {env}{shlex.join(outcome.argv)}"
    return line + (" < data.csv" if stdin else "")


@dataclasses.dataclass
class Failure:
    index: int
    modes: list                # [reference mode name, failing mode name]
    report: str
    folder: str


def check_case(program, seed, index, workdir, keep_dir, mode_filter):
    """Runs one case in every mode: the whole run's exit status, and a Failure when a mode differs
    from the whole run (None when none does)."""
    case = make_case(seed, index)
    folder = Path(workdir) / f"case-{index}"
    write_data(case, folder)
    modes = program.modes(case)
    if mode_filter:
        modes = [modes[0]] + [m for m in modes[1:] if m.name in mode_filter]
    try:
        reference = run_mode(program, folder, case, modes[0])
        failed = []
        for mode in modes[1:]:
            outcome = run_mode(program, folder, case, mode)
            found = differences(reference, outcome, modes[0].name, mode.name)
            if found:
                failed.append((mode, outcome, found))
        if not failed:
            return reference.status, None
        kept = Path(keep_dir) / f"seed{seed}-case{index}"
        if kept.exists():
            shutil.rmtree(kept)
        shutil.copytree(folder, kept)
        mode, outcome, found = failed[0]
        lines = [f"DIFFERENCE: seed {seed}, case {index} ({case.describe()}): "
                 f"{modes[0].name} and {', '.join(m.name for m, _, _ in failed)} differ",
                 f"  {modes[0].name}: {command_line(kept, reference, False)}",
                 f"  {mode.name}: {command_line(kept, outcome, mode.stdin)}"]
        for text in found:
            body = text.splitlines()
            lines += body[:120] + ([f"... ({len(body) - 120} more lines)"] if len(body) > 120 else [])
        return reference.status, Failure(index, [modes[0].name, mode.name], "\n".join(lines), str(kept))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Shrinking


class Shrinker:
    """Makes a failing case smaller while the two modes still differ."""

    def __init__(self, program, case, mode_names, workdir):
        self.program = program
        self.case = case
        self.mode_names = mode_names
        self.workdir = Path(workdir)
        self.tries = 0

    def fails(self, case):
        return bool(self.differences(case))

    def differences(self, case):
        self.tries += 1
        folder = self.workdir / f"try-{self.tries}"
        try:
            write_data(case, folder)
            modes = {m.name: m for m in self.program.modes(case)}
            if any(name not in modes for name in self.mode_names):
                return []
            # The two runs write files of their own names: they may run side by side.
            with concurrent.futures.ThreadPoolExecutor(2) as runs:
                a, b = runs.map(lambda name: run_mode(self.program, folder, case, modes[name]), self.mode_names)
            return differences(a, b, *self.mode_names)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def accept(self, candidate):
        if self.fails(candidate):
            self.case = candidate
            return True
        return False

    def shrink(self, deadline):
        progress = True
        while progress and time.monotonic() < deadline:
            progress = False
            for step in (self.drop_rows, self.drop_columns, self.drop_command_parts, self.drop_package_parts,
                         self.simplify_cells):
                if time.monotonic() >= deadline:
                    break
                progress |= step(deadline)
        return self.case

    @staticmethod
    def without_rows(case, drop):
        candidate = copy.deepcopy(case)
        keep = [i for i in range(case.rows) if i not in drop]
        for column in candidate.columns:
            column.cells = [column.cells[i] for i in keep]
        candidate.blank_before = [case.blank_before[i] for i in keep]
        candidate.ragged = {new: case.ragged[old] for new, old in enumerate(keep) if old in case.ragged}
        return candidate

    def drop_rows(self, deadline):
        progress = False
        chunk = max(1, self.case.rows // 2)
        while chunk >= 1 and time.monotonic() < deadline:
            start = 0
            while start < self.case.rows and time.monotonic() < deadline:
                drop = set(range(start, min(start + chunk, self.case.rows)))
                if self.accept(self.without_rows(self.case, drop)):
                    progress = True
                else:
                    start += chunk
            chunk //= 2
        return progress

    def drop_columns(self, deadline):
        progress = False
        i = 0
        while i < len(self.case.columns) and time.monotonic() < deadline:
            candidate = copy.deepcopy(self.case)
            name = candidate.columns.pop(i).name
            forget_name(candidate, name)
            if self.accept(candidate):
                progress = True
            else:
                i += 1
        return progress

    def variants(self):
        """Each candidate that leaves out one option or one piece of the commands, or writes
        the file more plainly."""
        case = self.case
        for key, plain in (("delimiter", ","), ("crlf", False), ("bom", False), ("final_newline", True)):
            if getattr(case, key) != plain:
                yield lambda c, key=key, plain=plain: setattr(c, key, plain)
        for i in range(len(case.split_by)):
            yield lambda c, i=i: c.split_by.pop(i)
        if case.weight:
            yield lambda c: setattr(c, "weight", None)
        for i in range(len(case.flags)):
            yield lambda c, i=i: c.flags.pop(i)
        if case.save:
            yield lambda c: setattr(c, "save", False)
        if case.commands is None:
            return
        for k, command in enumerate(case.commands):
            if len(case.commands) > 1:
                yield lambda c, k=k: c.commands.pop(k)
            for i, (_, values) in enumerate(command.lead):
                if len(command.lead) > 1:
                    yield lambda c, k=k, i=i: c.commands[k].lead.pop(i)
                for j in range(len(values)):
                    if len(values) > 1 and "TO" not in values:
                        yield lambda c, k=k, i=i, j=j: c.commands[k].lead[i][1].pop(j)
            for i, (_, keywords) in enumerate(command.subs):
                yield lambda c, k=k, i=i: c.commands[k].subs.pop(i)
                for j in range(len(keywords)):
                    if len(keywords) > 1:
                        yield lambda c, k=k, i=i, j=j: c.commands[k].subs[i][1].pop(j)

    def drop_command_parts(self, deadline):
        return self.try_variants(self.variants, deadline)

    def package_variants(self):
        case = self.case
        if not case.package:
            return
        for key in ("schema_missing", "primary_key", "package_split", "package_weight"):
            if getattr(case, key) is not None:
                yield lambda c, key=key: setattr(c, key, None)
        for rule_list in ("$VD.SRule", "$VD.CRule"):
            rules = (case.resource_attributes or {}).get(rule_list)
            if rules is not None and not any(rules):
                yield lambda c, r=rule_list: c.resource_attributes.pop(r)
            for i, rule in enumerate(rules or []):
                if not rule:
                    continue
                # An empty element keeps the numbers of the rules after it.
                yield lambda c, r=rule_list, i=i: c.resource_attributes[r].__setitem__(i, "")
        for n, column in enumerate(case.columns):
            for key in ("title", "missing", "categories", "measure", "constraints", "attributes"):
                if getattr(column, key) is not None:
                    yield lambda c, n=n, key=key: setattr(c.columns[n], key, None)
            if column.type != "string":
                yield lambda c, n=n: setattr(c.columns[n], "type", "string")

    def drop_package_parts(self, deadline):
        return self.try_variants(self.package_variants, deadline)

    def try_variants(self, variants, deadline):
        progress, skip = False, 0
        while time.monotonic() < deadline:
            for count, change in enumerate(variants()):
                if count < skip:
                    continue
                candidate = copy.deepcopy(self.case)
                change(candidate)
                if candidate != self.case and self.accept(candidate):
                    progress = True
                    skip = count       # the list shifted: carry on from the same place
                    break
            else:
                return progress
        return progress

    def simplify_cells(self, deadline):
        """Shorter texts in each column: the same value for all its cells where that still fails."""
        progress = False
        for n in range(len(self.case.columns)):
            if time.monotonic() >= deadline:
                break
            cells = self.case.columns[n].cells
            if len(set(cells)) <= 1:
                continue           # as simple as it gets: going from one value to another would never end
            for value in ("", "1"):
                candidate = copy.deepcopy(self.case)
                candidate.columns[n].cells = [value] * len(cells)
                if self.accept(candidate):
                    progress = True
                    break
        return progress


def forget_name(case, name):
    """Takes a dropped column out of the command line and the commands' lists."""
    lower = name.lower()
    case.split_by = [v for v in case.split_by if v.lower() != lower]
    if case.weight and case.weight.lower() == lower:
        case.weight = None
    if case.package_split:
        case.package_split = [v for v in case.package_split if v.lower() != lower] or None
    if case.package_weight and case.package_weight.lower() == lower:
        case.package_weight = None
    if case.primary_key:
        case.primary_key = [v for v in case.primary_key if v.lower() != lower] or None
    for command in case.commands or []:
        for item in command.lead:
            if "TO" in item[1]:
                continue
            kept = [v for v in item[1] if v.lower() != lower]
            item[1] = (kept or ["ALL"]) if item[0] == "VARIABLES" else kept
        command.lead = [item for item in command.lead if item[1]] or [["VARIABLES", ["ALL"]]]


def write_e2e_case(program, case, into):
    """Writes the case as an end-to-end case folder with what the whole run gives."""
    folder = Path(into) / f"differential_s{case.seed}_c{case.index}"
    if folder.exists():
        shutil.rmtree(folder)
    write_data(case, folder)
    args = ["--data", "{case}/" + case.data_arg()]
    options = case.options()
    if case.commands is not None and "\n" in case.syntax_text():
        # args holds one argument per line: a text of several lines goes into a syntax file
        (folder / "commands.vds").write_text(case.syntax_text() + "\n")
        options = options[2:]
        args += ["--syntax", "{case}/commands.vds"]
    args += options
    if case.save:
        args += ["--save", "{tmp}/saved"]
    (folder / "args").write_text("\n".join(args) + "\n")
    whole = ["--storage", "whole"] if "--storage" in program.options else []
    with tempfile.TemporaryDirectory() as tmp:
        argv = [a.replace("{case}", str(folder)).replace("{tmp}", tmp) for a in args]
        run = subprocess.run([program.path] + argv + whole + ["--json", f"{tmp}/out.json", "--quiet"],
                             capture_output=True, timeout=RUN_TIMEOUT, env=clean_env())
        out = Path(tmp) / "out.json"
        expected = json.loads(out.read_text()) if out.exists() else None
        (folder / "expected.json").write_text(json.dumps(expected, indent=2, ensure_ascii=False) + "\n")
        if run.returncode != 0:
            (folder / "expected_exit").write_text(f"{run.returncode}\n")
        saved = Path(tmp) / "saved" / "data.csv"
        if saved.exists():
            shutil.copyfile(saved, folder / "expected_saved.csv")
    return folder


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=str(HERE.parent.parent / "build" / "app" / "validatedata"))
    parser.add_argument("--seed", default="1", help="seed of the cases (any text; default 1)")
    parser.add_argument("--cases", type=int, default=200)
    parser.add_argument("--first", type=int, default=0, help="index of the first case (to rerun one: --first I --cases 1)")
    parser.add_argument("--keep-going", action="store_true", help="run every case, not only up to the first difference")
    parser.add_argument("--shrink", action="store_true", help="shrink failing cases into end-to-end case folders")
    parser.add_argument("--shrink-into", default=str(E2E_DIR), help="folder for the shrunk cases (default tests/e2e)")
    parser.add_argument("--shrink-max", type=int, default=3, help="shrink at most this many failing cases")
    parser.add_argument("--shrink-seconds", type=float, default=300, help="time for shrinking one case")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--modes", default="", help="compare only these modes with the whole run (comma-separated)")
    parser.add_argument("--keep-dir", default=os.path.join(tempfile.gettempdir(), "differential"),
                        help="where the files of failing cases are kept")
    options = parser.parse_args()

    if not os.access(options.program, os.X_OK):
        print(f"differential: cannot run {options.program}", file=sys.stderr)
        return 2
    program = Program(options.program)
    missing = sorted({"--storage", "--row-group-cases", "--part-bytes", "--threads"} - program.options)
    if missing:
        print(f"differential: the program has no {', '.join(missing)}: those modes fall back or are left out")
    mode_filter = {m for m in options.modes.split(",") if m}
    started = time.monotonic()
    failures = []
    statuses = {}
    indexes = range(options.first, options.first + options.cases)
    with tempfile.TemporaryDirectory(prefix="differential-") as workdir:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            pending = {pool.submit(check_case, program, options.seed, i, workdir, options.keep_dir, mode_filter): i
                       for i in indexes}
            for future in concurrent.futures.as_completed(pending):
                status, failure = future.result()
                statuses[status] = statuses.get(status, 0) + 1
                if failure is None:
                    continue
                failures.append(failure)
                print(failure.report + "\n", flush=True)
                if not options.keep_going:
                    for other in pending:
                        other.cancel()
                    break
        failures.sort(key=lambda f: f.index)
        elapsed = time.monotonic() - started
        ran = options.cases if options.keep_going or not failures else "some"
        print(f"differential: seed {options.seed}, {ran} cases from {options.first}, "
              f"{len(failures)} differ{' (first one only: --keep-going for all)' if failures and not options.keep_going else ''}, "
              f"{elapsed:.1f} s")
        # Cases that stop at an error still compare, but check less: the mix tells how much ran.
        print("exit status of the whole runs: " + ", ".join(f"{s}: {n}" for s, n in sorted(statuses.items(), key=str)))
        if failures:
            print("differing cases: " + " ".join(f"{f.index}({f.modes[1]})" for f in failures))
        if options.shrink:
            for failure in failures[:options.shrink_max]:
                case = make_case(options.seed, failure.index)
                shrinker = Shrinker(program, case, failure.modes, workdir)
                small = shrinker.shrink(time.monotonic() + options.shrink_seconds)
                folder = write_e2e_case(program, small, options.shrink_into)
                print(f"shrunk case {failure.index} ({failure.modes[0]} against {failure.modes[1]}) to "
                      f"{small.describe()} in {shrinker.tries} tries: {folder}")
                print(f"  {shlex.join(small.options())}")
                print("\n".join(shrinker.differences(small)) + "\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

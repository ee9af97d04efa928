#!/usr/bin/env python3
"""Makes the example dataset: a made-up blood-pressure study at three clinic sites.

Deterministic (seeded). Writes data.csv and datapackage.json beside this script. The data hold
planted problems of every kind the validator looks for: incomplete and duplicate subject
identifiers, empty records, variables with too many missing values, one dominant category, too
many categories, no variation, and violations of the rules and Table Schema constraints that the
package carries. The outcome variables of the rules are not stored: validatedata computes them.
"""
import csv
import json
import random
from datetime import date, timedelta
from pathlib import Path

HERE = Path(__file__).resolve().parent
rng = random.Random(20261212)

SITES = [(1, "North clinic", 1400), (2, "Harbour clinic", 1000), (3, "Valley clinic", 600)]

rows = []
for site, _, n in SITES:
    ids = [f"S{site}-{k:04d}" for k in range(1, n + 1)]
    for k in rng.sample(range(n), 12):          # duplicated identifiers within the site
        ids[k] = ids[(k + 7) % n]
    for k in rng.sample(range(n), 8):           # incomplete identifiers
        ids[k] = ""
    for k, sid in enumerate(ids):
        sex = rng.choice([1, 2])
        age = round(rng.gauss(52, 14))
        if rng.random() < 0.004:
            age = rng.choice([-3, 134, 151])       # out of range
        height = round(rng.gauss(176 if sex == 1 else 163, 7), 1)
        weight = round(rng.gauss(82 if sex == 1 else 68, 12), 1)
        if rng.random() < 0.003:
            weight = -weight                       # sign error
        sbp = round(rng.gauss(132, 17))
        dbp = round(rng.gauss(82, 10))
        if rng.random() < 0.01:
            sbp, dbp = dbp, sbp                    # diastolic above systolic
        smoker = rng.choices([1, 2, 3], [20, 30, 50])[0]
        if rng.random() < 0.02:
            smoker = 9                             # refused (user-missing)
        pregnant = 0 if sex == 1 else rng.choices([0, 1], [95, 5])[0]
        if sex == 1 and rng.random() < 0.01:
            pregnant = 1                           # impossible combination
        visit = date(2026, 1, 5) + timedelta(days=rng.randrange(300))
        record = {
            "subject_id": sid, "site": site, "visit_date": visit.isoformat(), "age": age, "sex": sex,
            "height_cm": height, "weight_kg": weight, "sbp": sbp, "dbp": dbp, "smoker": smoker,
            "pregnant": pregnant,
            "clinic_code": 17,                     # never varies
            "arm": rng.choices([1, 2], [97, 3])[0],  # one dominant category
            "device_serial": f"D{rng.randrange(10**6):06d}",  # a category per record
            "hba1c": round(rng.gauss(5.8, 0.6), 1) if rng.random() < 0.2 else "",  # mostly missing
            "comment": rng.choice(["", "", "", "", "fasting", "repeat reading", "cuff too small"]),
        }
        if rng.random() < 0.003:                   # an empty record: only the identifiers were entered
            for key in record:
                if key not in ("subject_id", "site"):
                    record[key] = ""
        rows.append(record)

fields = list(rows[0].keys())
with open(HERE / "data.csv", "w", newline="") as f:
    w = csv.DictWriter(f, fieldnames=fields, lineterminator="\n")
    w.writeheader()
    w.writerows(rows)

yes_no = [{"value": 0, "label": "No"}, {"value": 1, "label": "Yes"}]
schema = [
    {"name": "subject_id", "type": "string", "title": "Subject identifier",
     "constraints": {"required": True, "pattern": "S[1-3]-[0-9]{4}"}},
    {"name": "site", "type": "integer", "title": "Clinic site", "measure": "nominal",
     "categories": [{"value": s, "label": name} for s, name, _ in SITES]},
    {"name": "visit_date", "type": "date", "title": "Visit date"},
    {"name": "age", "type": "integer", "title": "Age in years", "decimals": 0,
     "attributes": {"$VD.SRuleRef": ["Rule=$VD.SRule[1], OutcomeVar=age_flag"]}},
    {"name": "sex", "type": "integer", "title": "Sex", "measure": "nominal",
     "categories": [{"value": 1, "label": "Male"}, {"value": 2, "label": "Female"}],
     "attributes": {"$VD.SRuleRef": ["Rule=$VD.SRule[3], OutcomeVar=sex_flag"]}},
    {"name": "height_cm", "type": "number", "title": "Height (cm)", "decimals": 1,
     "constraints": {"minimum": 100, "maximum": 220}},
    {"name": "weight_kg", "type": "number", "title": "Weight (kg)", "decimals": 1,
     "attributes": {"$VD.SRuleRef": ["Rule=$VD.SRule[2], OutcomeVar=weight_flag"]}},
    {"name": "sbp", "type": "integer", "title": "Systolic blood pressure (mmHg)", "decimals": 0},
    {"name": "dbp", "type": "integer", "title": "Diastolic blood pressure (mmHg)", "decimals": 0},
    {"name": "smoker", "type": "integer", "title": "Smoking status", "measure": "ordinal",
     "categories": [{"value": 1, "label": "Current"}, {"value": 2, "label": "Former"},
                    {"value": 3, "label": "Never"}, {"value": 9, "label": "Refused"}],
     "missingValues": ["", "9"]},
    {"name": "pregnant", "type": "integer", "title": "Pregnant", "measure": "nominal", "categories": yes_no},
    {"name": "clinic_code", "type": "integer", "title": "Clinic software code", "decimals": 0},
    {"name": "arm", "type": "integer", "title": "Treatment arm", "measure": "nominal",
     "categories": [{"value": 1, "label": "Standard care"}, {"value": 2, "label": "Intensive"}]},
    {"name": "device_serial", "type": "string", "title": "Blood pressure device serial"},
    {"name": "hba1c", "type": "number", "title": "HbA1c (%)", "decimals": 1},
    {"name": "comment", "type": "string", "title": "Nurse comment"},
]
package = {
    "name": "bp-study",
    "title": "Blood pressure study, visits of 2026",
    "resources": [{
        "name": "visits", "path": "data.csv", "format": "csv", "profile": "tabular-data-resource",
        "schema": {"fields": schema, "missingValues": [""]},
        "splitBy": ["site"],
        "attributes": {
            "$VD.SRule": [
                "Label='Adult age 18-100', Type=Numeric, Domain=Range, Minimum=18, Maximum=100, "
                "FlagUserMissing=No, FlagSystemMissing=Yes, FlagBlank=No, FlagNoninteger=Yes",
                "Label='Positive weight', Type=Numeric, Domain=Range, Minimum=0.1, FlagUserMissing=No, "
                "FlagSystemMissing=No, FlagBlank=No, Description='Weight must be above zero.'",
                "Label='Sex code 1 or 2', Type=Numeric, Domain=List, List=1 2, CaseSensitive=No, "
                "FlagUserMissing=Yes, FlagSystemMissing=Yes, FlagBlank=No",
            ],
            "$VD.CRule": [
                "Label='Diastolic not below systolic', Expression='dbp >= sbp', OutcomeVar=bp_flag",
                "Label='Pregnant male', Expression='sex = 1 and pregnant = 1', OutcomeVar=preg_flag",
            ],
        },
    }],
}
(HERE / "datapackage.json").write_text(json.dumps(package, indent=2) + "\n")

#!/usr/bin/env python3
"""Reference values for RankCommand_test.cpp and the end-to-end case rank_penguins_cramer_lambda.

Computed independently of the program from tests/e2e/data/penguins/penguins.csv with scipy
(Debian: python3-scipy). Each predictor is taken on the cases where it and the target are both
valid; the empty cell and NA are missing. Prints every figure with 17 significant digits.
"""
import csv
from pathlib import Path

import numpy as np
from scipy import stats

ROWS = list(csv.DictReader(open(Path(__file__).resolve().parents[1] / "e2e/data/penguins/penguins.csv")))


def missing(value):
    return value in ("", "NA")


def valid_pairs(first, second, convert=str):
    return [(row[first], convert(row[second])) for row in ROWS if not missing(row[first]) and not missing(row[second])]


def crosstab(target, predictor):
    """Pearson and likelihood-ratio chi-square, Cramer's V and lambda (the target dependent)."""
    pairs = valid_pairs(predictor, target)
    rows = sorted({p for p, _ in pairs})
    columns = sorted({t for _, t in pairs})
    table = np.zeros((len(rows), len(columns)))
    for p, t in pairs:
        table[rows.index(p), columns.index(t)] += 1
    chi2, p_chi2, df, _ = stats.chi2_contingency(table, correction=False)
    g2, p_g2, _, _ = stats.chi2_contingency(table, correction=False, lambda_="log-likelihood")
    n = table.sum()
    cramer = np.sqrt(chi2 / (n * (min(table.shape) - 1)))
    # Goodman and Kruskal's lambda by hand: the errors of guessing the target's modal class,
    # overall and within each predictor category.
    largest_total = table.sum(axis=0).max()
    lam = (table.max(axis=1).sum() - largest_total) / (n - largest_total)
    print(f"{target} ~ {predictor}: categories {len(rows)}, chi-square {chi2:.17g} (df {df}, p {p_chi2:.17g}), "
          f"likelihood ratio {g2:.17g} (p {p_g2:.17g}), Cramer's V {cramer:.17g}, lambda {lam:.17g}")


def anova(groups, values):
    pairs = valid_pairs(groups, values, float)
    f, p = stats.f_oneway(*[[v for g, v in pairs if g == k] for k in sorted({g for g, _ in pairs})])
    print(f"{values} over {groups}: F {f:.17g} (p {p:.17g})")


def correlation(predictor, target):
    pairs = [(float(a), float(b)) for a, b in valid_pairs(predictor, target)]
    r, p = stats.pearsonr([a for a, _ in pairs], [b for _, b in pairs])
    print(f"{predictor} with {target}: R-square {r * r:.17g} (p {p:.17g})")


for predictor in ("island", "sex"):
    crosstab("species", predictor)
for predictor in ("bill_length_mm", "flipper_length_mm"):
    anova("species", predictor)
for predictor in ("species", "island", "sex"):
    anova(predictor, "body_mass_g")
for predictor in ("bill_length_mm", "flipper_length_mm"):
    correlation(predictor, "body_mass_g")

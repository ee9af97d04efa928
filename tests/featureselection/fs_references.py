#!/usr/bin/env python3
"""Reference values for fs_distributions_test.cpp and fs_ranking_test.cpp.

Computed independently of the component: exact rational arithmetic for the sums (fractions) and
mpmath at 50 significant digits for the distribution functions. Run with python3 and mpmath
(Debian: python3-mpmath); prints C++ initializers with 17 significant digits.
"""
from fractions import Fraction as Q
import mpmath as mp

mp.mp.dps = 50


def g(x):
    return mp.nstr(mp.mpf(x), 17) if not isinstance(x, str) else x


def d(x):
    """The double nearest to a decimal text, exactly: references belong to the inputs as the tests
    hold them."""
    return mp.mpf(float(x))


def chi2_upper(x, df):
    return mp.gammainc(mp.mpf(df) / 2, a=mp.mpf(x) / 2, regularized=True)


def chi2_lower(x, df):
    return mp.gammainc(mp.mpf(df) / 2, 0, mp.mpf(x) / 2, regularized=True)


def f_upper(f, d1, d2):
    d1, d2, f = mp.mpf(d1), mp.mpf(d2), mp.mpf(f)
    return mp.betainc(d2 / 2, d1 / 2, 0, d2 / (d2 + d1 * f), regularized=True)


def f_lower(f, d1, d2):
    d1, d2, f = mp.mpf(d1), mp.mpf(d2), mp.mpf(f)
    return mp.betainc(d1 / 2, d2 / 2, 0, d1 * f / (d2 + d1 * f), regularized=True)


def t_upper(t, df):
    t, df = mp.mpf(t), mp.mpf(df)
    tail = mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return tail if t > 0 else 1 - tail


def solve(cdf, p, low, high):
    """Bisection for an increasing cdf: cdf(x) = p on [low, high]."""
    low, high, p = mp.mpf(low), mp.mpf(high), mp.mpf(p)
    for _ in range(400):
        middle = (low + high) / 2
        if cdf(middle) < p:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def distributions():
    print("// LogGamma")
    for x in ["0.001", "0.5", "1", "1.5", "2", "3.7", "10", "14.999", "15", "100.25", "1e6"]:
        print(f"      {{{x}, {g(mp.loggamma(d(x)))}}},")
    print("// chi-square: x, df, cdf, upper")
    for x, df in [("3.841458820694124", 1), ("0.5", 2), ("10", 3), ("0.001", 50), ("100", 5), ("720", 1),
                  ("1300", 10), ("2.5", "0.3")]:
        up = chi2_upper(d(x), d(df))
        print(f"      {{{x}, {df}, {g(chi2_lower(d(x), d(df)))}, {g(up)}}},")
    print("// F: f, d1, d2, cdf, upper")
    for f, d1, d2 in [("3.5", 2, 3), ("0.2", 4, 2), ("50", 3, "1.5"), ("1", 1, 1), ("2.5", 10, 1000000),
                      ("0.999", 3, 7), ("400", 5, 100), ("7", 2, 1)]:
        up = f_upper(d(f), d(d1), d(d2))
        print(f"      {{{f}, {d1}, {d2}, {g(f_lower(d(f), d(d1), d(d2)))}, {g(up)}}},")
    print("// t: t, df, cdf, upper")
    for t, df in [("2", 1), ("-2", 1), ("2.5", 5), ("-1.3", 7), ("40", 30), ("0.5", "2.5"), ("0.1", 1000),
                  ("1e6", 3)]:
        up = t_upper(d(t), d(df))
        print(f"      {{{t}, {df}, {g(1 - up)}, {g(up)}}},")
    print("// inverse normal: p, z")
    for p in ["1e-300", "1e-10", "0.01", "0.3", "0.5", "0.975", "0.999999999999"]:
        z = solve(mp.ncdf, d(p), -40, 40)
        print(f"      {{{p}, {g(z)}}},")
    print("// inverse chi-square: p, df, x")
    for p, df in [("0.95", 1), ("0.5", 10), ("0.001", 3), ("0.99", "2.5")]:
        x = solve(lambda v: chi2_lower(v, d(df)), d(p), 0, 100)
        print(f"      {{{p}, {df}, {g(x)}}},")
    print("// inverse F: p, d1, d2, f")
    for p, d1, d2 in [("0.95", 2, 10), ("0.5", 5, 5), ("0.01", 3, 40)]:
        x = solve(lambda v: f_lower(v, d(d1), d(d2)), d(p), 0, 100)
        print(f"      {{{p}, {d1}, {d2}, {g(x)}}},")


def table(cells):
    """cells: dict (row, column) -> weighted count. Criteria 0-3 as the component defines them."""
    rows = sorted({r for r, _ in cells})
    cols = sorted({c for _, c in cells})
    n = sum(cells.values())
    rsum = {r: sum(v for (a, _), v in cells.items() if a == r) for r in rows}
    csum = {c: sum(v for (_, b), v in cells.items() if b == c) for c in cols}
    x2 = Q(0)
    g2 = mp.mpf(0)
    s = Q(0)
    for r in rows:
        s += max(cells.get((r, c), Q(0)) for c in cols)
        for c in cols:
            o = cells.get((r, c), Q(0))
            e = rsum[r] * csum[c] / n
            x2 += (o - e) ** 2 / e
            if o > 0:
                g2 += mp.mpf(o.numerator) / o.denominator * mp.log(mp.mpf((o / e).numerator) / (o / e).denominator)
    g2 *= 2
    df = (len(rows) - 1) * (len(cols) - 1)
    x2m = mp.mpf(x2.numerator) / x2.denominator
    m = max(csum.values())
    q = min(len(rows), len(cols)) - 1
    lam = (s - m) / (n - m) if n - m > 0 else None
    print(f"  pearson   {{{g(chi2_upper(x2m, df))}, {g(x2m)}, {df}}}")
    print(f"  likelihood{{{g(chi2_upper(g2, df))}, {g(g2)}, {df}}}")
    print(f"  cramer    {{{g(mp.sqrt(x2m / (mp.mpf(n.numerator) / n.denominator * q)))}, {g(x2m)}}}")
    print(f"  lambda    {{{g(mp.mpf(lam.numerator) / lam.denominator) if lam is not None else 'none'}, {len(rows)}}}")


def anova(groups):
    """groups: list of lists of (value, weight) as Fractions. One-way analysis of variance."""
    n = sum(w for grp in groups for _, w in grp)
    grand = sum(w * x for grp in groups for x, w in grp) / n
    between = Q(0)
    within = Q(0)
    for grp in groups:
        wi = sum(w for _, w in grp)
        mi = sum(w * x for x, w in grp) / wi
        m2 = sum(w * (x - mi) ** 2 for x, w in grp)
        between += wi * (mi - grand) ** 2
        if wi - 1 > 0:
            within += m2  # (w_i - 1) * variance
    df1 = len(groups) - 1
    df2 = n - len(groups)
    f = (between / df1) / (within / df2)
    fm = mp.mpf(f.numerator) / f.denominator
    p = f_upper(fm, df1, mp.mpf(df2.numerator) / df2.denominator)
    print(f"  anova {{{g(p)}, {g(fm)}, {g(mp.mpf(n.numerator) / n.denominator)}, {df1}, "
          f"{g(mp.mpf(df2.numerator) / df2.denominator)}}}")


def correlation(xs, ys):
    n = len(xs)
    mx = Q(sum(xs), n)
    my = Q(sum(ys), n)
    sxx = sum((x - mx) ** 2 for x in xs)
    syy = sum((y - my) ** 2 for y in ys)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    r = mp.mpf(sxy.numerator) / sxy.denominator / mp.sqrt(mp.mpf(sxx.numerator) / sxx.denominator) / mp.sqrt(
        mp.mpf(syy.numerator) / syy.denominator)
    df = n - 2
    if r * r >= 1:
        print(f"  correlation {{0, {g(r * r)}, {n}, {g(r)}}}")
        return
    t = mp.sqrt(df / (1 - r * r)) * r
    p = 2 * t_upper(abs(t), df)
    print(f"  correlation {{{g(p)}, {g(r * r)}, {n}, {g(r)}, {g(t)}}}")


def ranking():
    print("// 2 x 2 with an empty cell")
    table({(0, 0): Q(10), (0, 1): Q(5), (1, 0): Q(7)})
    print("// 3 x 4, weighted")
    table({(0, 0): Q(7, 2), (0, 1): Q(1), (0, 3): Q(2), (1, 0): Q(1, 2), (1, 1): Q(4), (1, 2): Q(6),
           (1, 3): Q(5, 4), (2, 0): Q(2), (2, 1): Q(2), (2, 2): Q(2), (2, 3): Q(8)})
    print("// 2 x 2 far in the tail")
    table({(0, 0): Q(800), (0, 1): Q(200), (1, 0): Q(200), (1, 1): Q(800)})
    print("// one-way analysis of variance, df2 = 1")
    anova([[(Q(1), Q(1)), (Q(2), Q(1))], [(Q(5), Q(1))], [(Q(3), Q(1))]])
    print("// weighted, three groups")
    anova([[(Q(1), Q(3, 2)), (Q(2), Q(1)), (Q(4), Q(5, 2))], [(Q(5), Q(2)), (Q(6), Q(1, 2))],
           [(Q(3), Q(1)), (Q(7, 2), Q(3))]])
    print("// far tail: three groups of 30")
    groups = []
    for i in range(3):
        groups.append([(Q(i * 3) + Q((k * 31) % 17, 17) * 5, Q(1)) for k in range(30)])
    anova(groups)
    print("// correlation")
    correlation([Q(v) for v in [1, 2, 3, 4, 5, 6]], [Q(v) for v in [2, 1, 4, 3, 7, 5]])
    print("// perfect correlation")
    correlation([Q(1), Q(2), Q(3)], [Q(2), Q(4), Q(6)])
    print("// correlation far in the tail")
    correlation([Q(k) for k in range(200)], [Q(k) + Q(37 * (((k * 7919) % 101) - 50), 50) for k in range(200)])


if __name__ == "__main__":
    distributions()
    ranking()

/*
 * Computes chi-square, F and t distribution tails, their inverses, and the gamma and beta
 * functions beneath them. Log-gamma rests on Stirling's series, with arguments below 15 shifted up
 * first. The prefactors of the regularized gamma and beta functions use Bd0 and StirlingError, so
 * large parameters lose no accuracy. Each pair of tails is found by taking whichever of a series
 * or a continued fraction converges on the smaller side, with the other tail as its complement.
 * The inverses bracket and then bisect the forward distribution functions.
 */
#include "featureselection/FSDistributions.h"

#include <cmath>
#include <limits>

namespace fs_dist {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLnSqrt2Pi = 0.91893853320467274178;  // ln(2 pi) / 2
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// kTiny keeps the Lentz denominators away from zero; kMaxIterations bounds every series and
// continued fraction, after which the routine returns false.
constexpr double kTiny = 1e-300;
constexpr int kMaxIterations = 1000000;
// At or above this argument the truncated Stirling series is used directly; below it the argument
// is shifted up first.
constexpr double kStirlingShift = 15.0;

double StirlingMain(double x) { return (x - 0.5) * std::log(x) - x + kLnSqrt2Pi; }

// 1/(12x) - 1/(360x^3) + ...: below 1e-18 beyond the last term for x >= 15.
double StirlingSeries(double x) {
  // Horner evaluation in z = 1 / x^2, starting from the highest-order coefficient and dividing by
  // x at the end.
  double z = 1.0 / (x * x);
  double sum = 1.0 / 156.0;
  sum = sum * z - 691.0 / 360360.0;
  sum = sum * z + 1.0 / 1188.0;
  sum = sum * z - 1.0 / 1680.0;
  sum = sum * z + 1.0 / 1260.0;
  sum = sum * z - 1.0 / 360.0;
  sum = sum * z + 1.0 / 12.0;
  return sum / x;
}

// x ln(x / np) + np - x without cancellation when x is near np (Loader's bd0).
double Bd0(double x, double np) {
  // When x and np lie within 10% of their sum, the direct formula subtracts nearly equal numbers,
  // so the series in v = (x - np) / (x + np) is summed instead. For example, x = 10 and np = 9
  // give v = 1/19, and each term shrinks by v^2 = 1/361.
  if (std::fabs(x - np) < 0.1 * (x + np)) {
    double v = (x - np) / (x + np);
    double s = (x - np) * v;
    double ej = 2.0 * x * v;
    double v2 = v * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v2;
      double next = s + ej / (2 * j + 1);
      // Stops once a term no longer changes the sum in double precision.
      if (next == s) {
        return next;
      }
      s = next;
    }
    return s;
  }
  return x * std::log(x / np) + np - x;
}

// Rejects zero, negative, infinite and NaN values.
bool Positive(double value) { return value > 0.0 && std::isfinite(value); }

// Modified Lentz evaluation of the incomplete beta continued fraction.
bool BetaContinuedFraction(double a, double b, double x, double& result) {
  double qab = a + b;
  double qap = a + 1.0;
  double qam = a - 1.0;
  double c = 1.0;
  // d and c start as in the modified Lentz method, with a near-zero denominator replaced by kTiny.
  double d = 1.0 - qab * x / qap;
  if (std::fabs(d) < kTiny) {
    d = kTiny;
  }
  d = 1.0 / d;
  double h = d;
  // One term of the fraction: d and c updated for the coefficient, their product the factor of h.
  auto term = [&d, &c](double aa) {
    d = 1.0 + aa * d;
    if (std::fabs(d) < kTiny) {
      d = kTiny;
    }
    c = 1.0 + aa / c;
    if (std::fabs(c) < kTiny) {
      c = kTiny;
    }
    d = 1.0 / d;
    return d * c;
  };
  for (int m = 1; m < kMaxIterations; ++m) {
    double m2 = 2.0 * m;
    // Each round applies the even coefficient and then the odd one; convergence is judged on the
    // odd step's factor only.
    h *= term(m * (b - m) * x / ((qam + m2) * (a + m2)));
    double delta = term(-(a + m) * (qab + m) * x / ((a + m2) * (qap + m2)));
    h *= delta;
    if (std::fabs(delta - 1.0) <= kEpsilon) {
      result = h;
      return true;
    }
  }
  return false;
}

}  // namespace

double StirlingError(double x) {
  if (x >= kStirlingShift) {
    return StirlingSeries(x);
  }
  // Below the shift, the error is the gap between LogGamma and the main Stirling terms.
  return LogGamma(x) - StirlingMain(x);
}

double LogGamma(double x) {
  if (x >= kStirlingShift) {
    return StirlingMain(x) + StirlingSeries(x);
  }
  // ln Gamma(x) = ln Gamma(x + k) - ln(x (x + 1) ... (x + k - 1)).
  double product = 1.0;
  double shifted = x;
  // Example: x = 3.5 multiplies 3.5 * 4.5 * ... * 14.5 into product and ends at shifted = 15.5;
  // the log-gamma there, less ln(product), gives ln Gamma(3.5).
  while (shifted < kStirlingShift) {
    product *= shifted;
    shifted += 1.0;
  }
  return StirlingMain(shifted) + StirlingSeries(shifted) - std::log(product);
}

bool RegularizedGamma(double a, double x, double& lower, double& upper) {
  // NaN x fails, while x = 0 and x = inf return their exact limits.
  if (!Positive(a) || std::isnan(x) || x < 0.0) {
    return false;
  }
  if (x == 0.0) {
    lower = 0.0;
    upper = 1.0;
    return true;
  }
  if (std::isinf(x)) {
    lower = 1.0;
    upper = 0.0;
    return true;
  }
  // x^a e^-x / Gamma(a), written so that large a and x near a lose nothing.
  double front = std::sqrt(a / (2.0 * kPi)) * std::exp(-Bd0(a, x) - StirlingError(a));
  // Below a + 1 the series for P converges quickly and P is the smaller side. Above it the
  // continued fraction for Q converges instead, so a far-tail Q is formed directly rather than as
  // 1 - P.
  if (x < a + 1.0) {
    // Series for P.
    double term = 1.0 / a;
    double sum = term;
    double ap = a;
    for (int n = 0; n < kMaxIterations; ++n) {
      ap += 1.0;
      term *= x / ap;
      sum += term;
      // Stops when a term falls below one epsilon of the running sum.
      if (std::fabs(term) < std::fabs(sum) * kEpsilon) {
        lower = sum * front;
        upper = 1.0 - lower;
        return true;
      }
    }
    return false;
  }
  // Continued fraction for Q (modified Lentz).
  double b = x + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < kMaxIterations; ++i) {
    // These are the Lentz terms of the Q fraction: the coefficient is -i(i - a), and b rises by 2
    // each step from x + 1 - a.
    double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) {
      d = kTiny;
    }
    c = b + an / c;
    if (std::fabs(c) < kTiny) {
      c = kTiny;
    }
    d = 1.0 / d;
    double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) <= kEpsilon) {
      upper = front * h;
      lower = 1.0 - upper;
      return true;
    }
  }
  return false;
}

bool RegularizedBeta(double a, double b, double x, double y, double& lower, double& upper) {
  if (!Positive(a) || !Positive(b) || !(x >= 0.0) || !(y >= 0.0) || x > 1.0 || y > 1.0) {
    return false;
  }
  // Because the caller supplies y, the endpoints are recognized exactly without forming 1 - x.
  if (x == 0.0 || y == 1.0) {
    lower = 0.0;
    upper = 1.0;
    return true;
  }
  if (y == 0.0 || x == 1.0) {
    lower = 1.0;
    upper = 0.0;
    return true;
  }
  // x^a y^b / B(a, b) through Stirling's formula with the deviations taken by Bd0.
  double n = a + b;
  double front = std::sqrt(a * b / (2.0 * kPi * n)) *
                 std::exp(-Bd0(a, x * n) - Bd0(b, y * n) - StirlingError(a) - StirlingError(b) + StirlingError(n));
  double fraction = 0.0;
  // Below the split (a + 1) / (a + b + 2) the fraction converges for I_x(a, b) directly. Above it
  // the code uses the symmetry I_x(a, b) = 1 - I_y(b, a), so the upper tail is computed directly.
  if (x < (a + 1.0) / (n + 2.0)) {
    if (!BetaContinuedFraction(a, b, x, fraction)) {
      return false;
    }
    lower = front * fraction / a;
    upper = 1.0 - lower;
  } else {
    if (!BetaContinuedFraction(b, a, y, fraction)) {
      return false;
    }
    upper = front * fraction / b;
    lower = 1.0 - upper;
  }
  return true;
}

namespace {

bool ChiSquareTails(double x, double df, double& lower, double& upper) {
  if (!Positive(df) || std::isnan(x)) {
    return false;
  }
  if (x <= 0.0) {
    lower = 0.0;
    upper = 1.0;
    return true;
  }
  // A chi-square with df degrees of freedom is a gamma with shape df / 2 evaluated at x / 2, so
  // its tails are P(df/2, x/2) and Q(df/2, x/2).
  return RegularizedGamma(df / 2.0, x / 2.0, lower, upper);
}

bool FTails(double f, double d1, double d2, double& lower, double& upper) {
  if (!Positive(d1) || !Positive(d2) || std::isnan(f)) {
    return false;
  }
  // f <= 0 puts all the mass above, and f = inf puts it all below.
  if (f <= 0.0 || std::isinf(f)) {
    lower = f <= 0.0 ? 0.0 : 1.0;
    upper = 1.0 - lower;
    return true;
  }
  double ratio = d2 / d1;
  // The F cdf is I_x(d1/2, d2/2) at x = d1 f / (d1 f + d2); dividing through by d1 gives f /
  // (ratio + f), and y is formed separately so a small y keeps its digits. Example: d1 = 2, d2 = 4
  // and f = 2 give ratio 2 and x = y = 0.5.
  return RegularizedBeta(d1 / 2.0, d2 / 2.0, f / (ratio + f), ratio / (ratio + f), lower, upper);
}

}  // namespace

bool ChiSquareCdf(double x, double df, double& p) {
  double q = 0.0;
  return ChiSquareTails(x, df, p, q);
}

bool ChiSquareUpper(double x, double df, double& q) {
  double p = 0.0;
  return ChiSquareTails(x, df, p, q);
}

bool FCdf(double f, double d1, double d2, double& p) {
  double q = 0.0;
  return FTails(f, d1, d2, p, q);
}

bool FUpper(double f, double d1, double d2, double& q) {
  double p = 0.0;
  return FTails(f, d1, d2, p, q);
}

bool TUpper(double t, double df, double& q) {
  if (!Positive(df) || std::isnan(t)) {
    return false;
  }
  if (t == 0.0) {
    q = 0.5;
    return true;
  }
  double magnitude = std::fabs(t);
  double tail = 0.0;  // P(T > |t|)
  // With one degree of freedom T is Cauchy, so the tail has the closed form arctan(1/|t|) / pi; t
  // = 1 gives 0.25.
  if (df == 1.0) {
    tail = std::atan(1.0 / magnitude) / kPi;
  } else if (std::isinf(magnitude)) {
    tail = 0.0;
  } else {
    // x = df / (df + t^2) and 1 - x, formed without squaring t.
    double scaled = df / magnitude;
    double x = scaled / (scaled + magnitude);
    double y = magnitude / (scaled + magnitude);
    double lower = 0.0;
    double upper = 0.0;
    if (!RegularizedBeta(df / 2.0, 0.5, x, y, lower, upper)) {
      return false;
    }
    // One tail is half of the two-sided probability.
    tail = 0.5 * lower;
  }
  // For negative t, the upper tail is the complement of the tail beyond |t|.
  q = t > 0.0 ? tail : 1.0 - tail;
  return true;
}

bool TCdf(double t, double df, double& p) {
  double q = 0.0;
  // By symmetry, P(T <= t) = P(T > -t).
  if (!TUpper(-t, df, q)) {
    return false;
  }
  p = q;
  return true;
}

// The coefficients keep the published layout, one nesting level per line.
// clang-format off
double Ppnd16(double p, int& fault) {
  fault = 0;
  // The test is written negated so that NaN also reports a fault.
  if (!(p > 0.0 && p < 1.0)) {
    fault = 1;
    return 0.0;
  }
  double q = p - 0.5;
  // The central region uses one rational function. Outside it, r = sqrt(-ln(min(p, 1 - p)))
  // selects one of two tail fits split at r = 5, and the sign is restored from q at the end.
  if (std::fabs(q) <= 0.425) {
    double r = 0.180625 - q * q;
    return q *
           (((((((r * 2509.0809287301226727 + 33430.575583588128105) * r + 67265.770927008700853) * r +
                45921.953931549871457) * r + 13731.693765509461125) * r + 1971.5909503065514427) * r +
             133.14166789178437745) * r + 3.387132872796366608) /
           (((((((r * 5226.495278852545925 + 28729.085735721942674) * r + 39307.89580009271061) * r +
                21213.794301586595867) * r + 5394.1960214247511077) * r + 687.1870074920579083) * r +
             42.313330701600911252) * r + 1.0);
  }
  double r = q < 0.0 ? p : 1.0 - p;
  r = std::sqrt(-std::log(r));
  double value = 0.0;
  if (r <= 5.0) {
    r -= 1.6;
    value = (((((((r * 7.7454501427834140764e-4 + 0.0227238449892691845833) * r + 0.24178072517745061177) * r +
                 1.27045825245236838258) * r + 3.64784832476320460504) * r + 5.7694972214606914055) * r +
              4.6303378461565452959) * r + 1.42343711074968357734) /
            (((((((r * 1.05075007164441684324e-9 + 5.475938084995344946e-4) * r + 0.0151986665636164571966) * r +
                 0.14810397642748007459) * r + 0.68976733498510000455) * r + 1.6763848301838038494) * r +
              2.05319162663775882187) * r + 1.0);
  } else {
    r -= 5.0;
    value = (((((((r * 2.01033439929228813265e-7 + 2.71155556874348757815e-5) * r + 0.0012426609473880784386) * r +
                 0.026532189526576123093) * r + 0.29656057182850489123) * r + 1.7848265399172913358) * r +
              5.4637849111641143699) * r + 6.6579046435011037772) /
            (((((((r * 2.04426310338993978564e-15 + 1.4215117583164458887e-7) * r + 1.8463183175100546818e-5) * r +
                 7.868691311456132591e-4) * r + 0.0148753612908506148525) * r + 0.13692988092273580531) * r +
              0.59983220655588793769) * r + 1.0);
  }
  return q < 0.0 ? -value : value;
}
// clang-format on

namespace {

// Solves cdf(x) = p for an increasing cdf on [0, inf) by bracketing and bisection, starting from
// a guess.
template <class Cdf>
bool InvertCdf(double p, double guess, Cdf&& cdf, double& x) {
  // p = 1 would need an infinite x, so it is refused.
  if (!(p >= 0.0 && p < 1.0)) {
    return false;
  }
  if (p == 0.0) {
    x = 0.0;
    return true;
  }
  double low = 0.0;
  // A nonpositive or infinite guess falls back to 1.
  double high = guess > 0.0 && std::isfinite(guess) ? guess : 1.0;
  double value = 0.0;
  // Doubles high until cdf(high) >= p, keeping low at the last point below p. This loop ends
  // either by break or by the overflow check: 2000 doublings exceed the double range from any
  // positive start, so it never exits without a bracket.
  for (int k = 0; k < 2000; ++k) {
    if (!cdf(high, value)) {
      return false;
    }
    if (value >= p) {
      break;
    }
    low = high;
    high *= 2.0;
    if (!std::isfinite(high)) {
      return false;
    }
  }
  // Bisection keeps cdf(low) < p <= cdf(high) and stops once the interval is within 2 epsilon of
  // high, relative to high, or after 2000 halvings.
  for (int k = 0; k < 2000 && high - low > 2.0 * kEpsilon * high; ++k) {
    double middle = 0.5 * (low + high);
    if (!cdf(middle, value)) {
      return false;
    }
    (value < p ? low : high) = middle;
  }
  x = 0.5 * (low + high);
  return true;
}

}  // namespace

bool InverseChiSquare(double p, double df, double& x) {
  if (!Positive(df)) {
    return false;
  }
  // Wilson-Hilferty start.
  int fault = 0;
  double z = Ppnd16(p, fault);
  // Wilson-Hilferty start: chi-square is about df (1 - c + z sqrt(c))^3, with c = 2 / (9 df) and z
  // the normal quantile. If z faults or the base of the cube is not positive, df itself is the
  // guess.
  double c = 2.0 / (9.0 * df);
  double cube = 1.0 - c + z * std::sqrt(c);
  double guess = fault == 0 && cube > 0.0 ? df * cube * cube * cube : df;
  return InvertCdf(
      p, guess, [df](double at, double& value) { return ChiSquareCdf(at, df, value); }, x);
}

bool InverseF(double p, double d1, double d2, double& f) {
  if (!Positive(d1) || !Positive(d2)) {
    return false;
  }
  // With no closed-form start, bracketing begins at 1.
  return InvertCdf(
      p, 1.0, [d1, d2](double at, double& value) { return FCdf(at, d1, d2, value); }, f);
}

}  // namespace fs_dist

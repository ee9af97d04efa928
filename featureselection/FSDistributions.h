#pragma once
// Distribution functions of the ranking criteria. Every function that can fail reports it by
// returning false; the caller then leaves the criterion's value missing. The upper-tail forms
// compute 1 - cdf directly, so that p-values far in the tail keep their relative accuracy.

namespace fs_dist {

// ln Gamma(x) for x > 0: the Stirling series after shifting the argument to 15 or more.
double LogGamma(double x);
// ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi) / 2), the error of Stirling's formula.
double StirlingError(double x);

// Regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x); a > 0, x >= 0.
bool RegularizedGamma(double a, double x, double& lower, double& upper);
// Regularized incomplete beta function I_x(a, b) and its complement, given x and y = 1 - x
// (both, so that the caller can form the smaller one without cancellation); a, b > 0.
bool RegularizedBeta(double a, double b, double x, double y, double& lower, double& upper);

bool ChiSquareCdf(double x, double df, double& p);
bool ChiSquareUpper(double x, double df, double& q);
bool FCdf(double f, double d1, double d2, double& p);
bool FUpper(double f, double d1, double d2, double& q);
bool TCdf(double t, double df, double& p);
// P(T > t).
bool TUpper(double t, double df, double& q);

// Inverse standard normal distribution function, algorithm AS 241 (PPND16, Wichura 1988).
// fault is 1 (and the result 0) for p outside (0, 1).
double Ppnd16(double p, int& fault);
bool InverseChiSquare(double p, double df, double& x);
bool InverseF(double p, double d1, double d2, double& f);

}  // namespace fs_dist

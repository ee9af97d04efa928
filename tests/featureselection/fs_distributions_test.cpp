// Distribution functions of the ranking criteria. Reference values come from fs_references.py in
// this folder: mpmath 1.2.1 at 50 significant digits (gammainc, betainc, loggamma, ncdf and
// bisection for the inverses) at the exact double values of the inputs, printed with 17
// significant digits.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "featureselection/FSDistributions.h"
#include "fs_test_support.h"

namespace {

using fs_test::RelativeError;

// The functions aim at double precision; the test allows a little accumulated rounding.
constexpr double kTolerance = 1e-12;

TEST(FSDistributionsTest, LogGammaAgreesWithReferences) {
  const struct {
    double x;
    double expected;
  } cases[] = {
      {0.001, 6.9071788853838537},
      {0.5, 0.57236494292470009},
      {1, 0.0},
      {1.5, -0.12078223763524522},
      {2, 0.0},
      {3.7, 1.4280723266653881},
      {10, 12.80182748008147},
      {14.999, 25.188546870546928},  // just below the Stirling shift
      {15, 25.191221182738682},
      {100.25, 360.28455963776423},
      {1e6, 12815504.569147612},
  };
  for (const auto& c : cases) {
    // Below the shift the logarithm of a product near e^25 is subtracted: a few units in the last
    // place of 25 in absolute terms, which is what the p-values feel.
    double actual = fs_dist::LogGamma(c.x);
    EXPECT_LE(std::fabs(actual - c.expected), 1e-14 * std::max(1.0, std::fabs(c.expected))) << c.x;
  }
}

TEST(FSDistributionsTest, ChiSquareBothTails) {
  const struct {
    double x;
    double df;
    double cdf;
    double upper;
  } cases[] = {
      {3.841458820694124, 1, 0.94999999999999994, 0.050000000000000057},
      {0.5, 2, 0.22119921692859513, 0.77880078307140487},
      {10, 3, 0.98143386453695677, 0.018566135463043233},
      {0.001, 50, 1.9204174086780371e-108, 1.0},  // far in the lower tail
      {100, 5, 1.0, 5.2851483609432401e-20},
      {720, 1, 1.0, 1.3386258936576192e-158},  // far in the upper tail
      {1300, 10, 1.0, 3.8256535383959194e-273},
      {2.5, 0.3, 0.97415764836191096, 0.02584235163808904},
  };
  for (const auto& c : cases) {
    double cdf = -1;
    double upper = -1;
    ASSERT_TRUE(fs_dist::ChiSquareCdf(c.x, c.df, cdf));
    ASSERT_TRUE(fs_dist::ChiSquareUpper(c.x, c.df, upper));
    EXPECT_LE(RelativeError(cdf, c.cdf), kTolerance) << c.x << " " << c.df;
    EXPECT_LE(RelativeError(upper, c.upper), kTolerance) << c.x << " " << c.df;
  }
}

TEST(FSDistributionsTest, FBothTails) {
  const struct {
    double f;
    double d1;
    double d2;
    double cdf;
    double upper;
  } cases[] = {
      {3.5, 2, 3, 0.83568323274845017, 0.16431676725154983},
      {0.2, 4, 2, 0.081632653061224496, 0.9183673469387755},  // small df2
      {50, 3, 1.5, 0.95643113851632686, 0.043568861483673139},
      {1, 1, 1, 0.5, 0.5},
      {2.5, 10, 1000000, 0.99465409171704654, 0.00534590828295346},
      {0.999, 3, 7, 0.55253594324927308, 0.44746405675072692},
      {400, 5, 100, 1.0, 1.9896720879642715e-64},
      {7, 2, 1, 0.74180111025283887, 0.25819888974716113},
  };
  for (const auto& c : cases) {
    double cdf = -1;
    double upper = -1;
    ASSERT_TRUE(fs_dist::FCdf(c.f, c.d1, c.d2, cdf));
    ASSERT_TRUE(fs_dist::FUpper(c.f, c.d1, c.d2, upper));
    EXPECT_LE(RelativeError(cdf, c.cdf), kTolerance) << c.f << " " << c.d1 << " " << c.d2;
    EXPECT_LE(RelativeError(upper, c.upper), kTolerance) << c.f << " " << c.d1 << " " << c.d2;
  }
}

TEST(FSDistributionsTest, TBothTails) {
  const struct {
    double t;
    double df;
    double cdf;
    double upper;
  } cases[] = {
      {2, 1, 0.85241638234956673, 0.14758361765043327},  // one degree of freedom: arctangent
      {-2, 1, 0.14758361765043327, 0.85241638234956673},
      {2.5, 5, 0.97275495032881188, 0.027245049671188121},
      {-1.3, 7, 0.11738391769618858, 0.88261608230381142},
      {40, 30, 1.0, 6.8630225972032014e-28},
      {0.5, 2.5, 0.67115104006514266, 0.32884895993485734},
      {0.1, 1000, 0.53981781548819794, 0.46018218451180206},
      {1e6, 3, 1.0, 1.1026577908396145e-18},
      {0, 4, 0.5, 0.5},
  };
  for (const auto& c : cases) {
    double cdf = -1;
    double upper = -1;
    ASSERT_TRUE(fs_dist::TCdf(c.t, c.df, cdf));
    ASSERT_TRUE(fs_dist::TUpper(c.t, c.df, upper));
    EXPECT_LE(RelativeError(cdf, c.cdf), kTolerance) << c.t << " " << c.df;
    EXPECT_LE(RelativeError(upper, c.upper), kTolerance) << c.t << " " << c.df;
  }
}

TEST(FSDistributionsTest, DegreesOfFreedomNotAboveZeroFail) {
  double value = 0;
  EXPECT_FALSE(fs_dist::ChiSquareCdf(1.0, 0.0, value));
  EXPECT_FALSE(fs_dist::ChiSquareUpper(1.0, -1.0, value));
  EXPECT_FALSE(fs_dist::FCdf(1.0, 0.0, 3.0, value));
  EXPECT_FALSE(fs_dist::FUpper(1.0, 2.0, 0.0, value));
  EXPECT_FALSE(fs_dist::TCdf(1.0, 0.0, value));
  EXPECT_FALSE(fs_dist::ChiSquareCdf(std::numeric_limits<double>::quiet_NaN(), 2.0, value));
  // Values at or below zero are certain.
  ASSERT_TRUE(fs_dist::ChiSquareCdf(-3.0, 2.0, value));
  EXPECT_EQ(value, 0.0);
  ASSERT_TRUE(fs_dist::FCdf(0.0, 2.0, 3.0, value));
  EXPECT_EQ(value, 0.0);
}

TEST(FSDistributionsTest, InverseNormalAs241) {
  const struct {
    double p;
    double z;
  } cases[] = {
      {1e-300, -37.047096299361199},
      {1e-10, -6.3613409024040562},
      {0.01, -2.3263478740408411},
      {0.3, -0.52440051270804082},
      {0.5, 0.0},
      {0.975, 1.9599639845400539},
      {0.999999999999, 7.0344869100478352},
  };
  for (const auto& c : cases) {
    int fault = -1;
    double z = fs_dist::Ppnd16(c.p, fault);
    EXPECT_EQ(fault, 0);
    if (c.z == 0.0) {
      EXPECT_EQ(z, 0.0);
    } else {
      // AS 241 is good to about 1e-16 relative; near 1, 1 - p itself carries the rounding of p.
      EXPECT_LE(RelativeError(z, c.z), c.p > 0.99 ? 1e-12 : 1e-14) << c.p;
    }
  }
  for (double p : {0.0, 1.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
    int fault = 0;
    EXPECT_EQ(fs_dist::Ppnd16(p, fault), 0.0);
    EXPECT_EQ(fault, 1) << p;
  }
}

TEST(FSDistributionsTest, InverseChiSquareAndF) {
  const struct {
    double p;
    double df;
    double x;
  } chiSquare[] = {
      {0.95, 1, 3.8414588206941245},
      {0.5, 10, 9.3418177655919674},
      {0.001, 3, 0.024297585815692734},
      {0.99, 2.5, 10.311244391741494},
  };
  for (const auto& c : chiSquare) {
    double x = -1;
    ASSERT_TRUE(fs_dist::InverseChiSquare(c.p, c.df, x));
    EXPECT_LE(RelativeError(x, c.x), 1e-10) << c.p << " " << c.df;
  }
  const struct {
    double p;
    double d1;
    double d2;
    double f;
  } f[] = {
      {0.95, 2, 10, 4.1028210151303997},
      {0.5, 5, 5, 1.0},
      {0.01, 3, 40, 0.037863280155887881},
  };
  for (const auto& c : f) {
    double x = -1;
    ASSERT_TRUE(fs_dist::InverseF(c.p, c.d1, c.d2, x));
    EXPECT_LE(RelativeError(x, c.f), 1e-10) << c.p << " " << c.d1 << " " << c.d2;
  }
  double x = 0;
  EXPECT_FALSE(fs_dist::InverseChiSquare(1.0, 2.0, x));
  EXPECT_FALSE(fs_dist::InverseF(0.5, 0.0, 2.0, x));
}

}  // namespace

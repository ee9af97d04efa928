#pragma once
// The weighted moments of a continuous variable as shifted power sums in double-double, so that a
// near-constant variable far from zero (1e15 + {1, 2, 2, 2}) keeps every digit of its spread, and
// a bound on what the rounding can still move the standard deviation and the coefficient of
// variation, for the screening tests to tell a figure at its threshold from one below it.
#include <cstdint>

namespace fs_internal {

// A number kept as high + low: about 106 bits when normalized (|low| at most half a unit in the
// last place of high). Error-free transformations: TwoSum (Knuth), FastTwoSum and TwoProduct by
// Veltkamp's split (Dekker 1971), so no fused multiply-add is needed.
struct DoubleDouble {
  double fHigh = 0.0;
  double fLow = 0.0;

  // Adds t: the rounding of high + t, found exactly by TwoSum, is added to low (Ogita, Rump and
  // Oishi's Sum2). Only the one addition to high is on the path from one value to the next. After
  // n additions high + low is the sum to within n^2 u^2 times the sum of |t| (u = 2^-53); low is
  // not kept small, so normalize before other arithmetic.
  void Add(double t) {
    double sum = fHigh + t;
    double back = sum - fHigh;
    fLow += (fHigh - (sum - back)) + (t - back);
    fHigh = sum;
  }
  double Value() const { return fHigh + fLow; }
};

// high + low rounded to 106 bits again.
DoubleDouble Normalized(DoubleDouble a);
DoubleDouble Plus(DoubleDouble a, DoubleDouble b);
DoubleDouble Minus(DoubleDouble a, DoubleDouble b);
DoubleDouble Times(DoubleDouble a, DoubleDouble b);
DoubleDouble DividedBy(DoubleDouble a, DoubleDouble b);
// The exact difference a - b as a double-double.
DoubleDouble ExactDifference(double a, double b);

// The standard deviation and the coefficient of variation of the values added, each with a bound
// on its relative rounding error (see ShiftedMoments::Spread). The coefficient of variation is
// missing (no mean to divide by) when the mean is 0.
struct SpreadFigures {
  double fStandardDeviation = 0.0;
  double fStandardDeviationBound = 0.0;
  double fCoefficientOfVariation = 0.0;
  double fCoefficientOfVariationBound = 0.0;
  bool fHasCoefficientOfVariation = false;
};

// Sums of the weights, of w (x - K) s and of w ((x - K) s)^2, with K (the shift) the first value
// added and s (the scale) the power of 2 that brings the first deviation other than 0 to [1, 2).
// Shifting by a value of the data makes the deviations of near-constant data exact (x - K is
// exact when x lies within a factor 2 of K) and small, so the second moment S2 - S1^2 / W
// cancels only as much as the first value lies away from the mean: the condition number
// k^2 = S2 / (S2 - S1^2 / W) is 1 + the first value's squared distance from the mean in units of
// the spread, whatever the size of the mean. Scaling keeps the squares of deviations of 1e-300 or
// 1e300 from underflowing or overflowing. One value costs two multiplications, a subtraction and
// three double-double additions; no division. Parts merge (Merge) by moving the other part's sums
// to this part's shift and scale, exactly up to double-double rounding.
class ShiftedMoments {
 public:
  // How another part's deviations read in this part's frame once merged: y = ratio y' + offset,
  // with the scale this part has after the merge.
  struct Frame {
    double fRatio = 1.0;
    DoubleDouble fOffset;
    double fScale = 0.0;
  };

  // Adds x with weight w (greater than 0); returns x's scaled deviation (x - K) s, which is 0 for
  // every value before the first that differs from K.
  double Add(double x, double w) {
    if (fCount == 0.0) {
      fShift = x;
    }
    fCount += 1.0;
    fWeight.Add(w);
    double deviation = x - fShift;
    if (fScale == 0.0) {
      if (deviation == 0.0) {
        return 0.0;
      }
      fScale = ScaleFor(deviation);
    }
    double y = deviation * fScale;
    double wy = w * y;
    fSum.Add(wy);
    fSquares.Add(wy * y);
    return y;
  }

  // The frame in which Merge would move the other part's deviations (for a cross-product kept
  // beside two of these, before they merge).
  Frame FrameFor(const ShiftedMoments& other) const;
  // Folds in the sums of another part.
  void Merge(const ShiftedMoments& other);

  // Starts again from a weight, a mean and a second moment (as a saved record holds them): the
  // shift becomes the mean, so the sum of deviations is 0 and the sum of squares the second moment.
  void Set(double weight, double mean, double secondMoment);

  bool Empty() const { return fCount == 0.0; }
  double Weight() const { return fWeight.Value(); }
  double Mean() const;
  // The weighted sum of squared deviations from the mean.
  double SecondMoment() const;
  // The second moment in the scaled units, as a double-double: S2 - S1^2 / W.
  DoubleDouble ScaledSecondMoment() const;
  double Scale() const { return fScale; }
  DoubleDouble WeightSum() const { return Normalized(fWeight); }
  DoubleDouble ScaledSum() const { return Normalized(fSum); }

  // Standard deviation (second moment / (W - 1), W above 1) and coefficient of variation
  // (|sd / mean|), with bounds on their relative rounding error. With u = 2^-53, eps = 2u, n the
  // number of values and k^2 as above: the deviations x - K are rounded by at most u |x - K| (not
  // at all within a factor 2 of K), which moves the standard deviation by at most u k relative;
  // each product w y and w y y adds u, so S2 errs by 2u S2 and S1 by u sum |w y| <= u sqrt(W S2);
  // the sums add at most n^2 u^2 of the same; S2 - S1^2 / W, taken in double-double, then errs
  // by at most (4.3u + 3 n^2 u^2) S2, that is (4.3u + 3 n^2 u^2) k^2 relative, and the standard
  // deviation by half that; the division, the square root and the final rounding add 3u. Hence
  // |sd - true sd| <= ((2.15 + 1.5 n^2 u) k^2 + k + 3.1) u sd, rounded up to
  // ((2 + n^2 eps / 2) k^2 + 2) eps; the n^2 term is below 1e-7 eps up to a million values and
  // reaches 1 eps near 3e7 k. The mean errs by at most (1 + 3 r) u relative, r = sqrt(S2 / W) /
  // |mean| in the same units, so the coefficient of variation by that bound + (1 + 1.5 r) eps.
  // Neither bound grows with |mean| / sd.
  SpreadFigures Spread() const;

 private:
  static double ScaleFor(double deviation);

  double fShift = 0.0;  // K
  double fScale = 0.0;  // s; 0 until a deviation other than 0 is seen
  double fCount = 0.0;  // values added, for the bound (a restored record counts its weight)
  DoubleDouble fWeight;
  DoubleDouble fSum;      // sum of w y
  DoubleDouble fSquares;  // sum of w y^2
};

// A weighted cross-product sum of w x' y' beside the ShiftedMoments of x and y, x' and y' their
// scaled deviations as Add returns them; sum (x - mean x)(y - mean y) w is then
// (Sxy - Sx Sy / W) / (sx sy).
struct ShiftedCrossProduct {
  DoubleDouble fSum;

  void Add(double wx, double y) { fSum.Add(wx * y); }
  // Moves the other part's sum into this part's frames and adds it, given the frames of both
  // variables (FrameFor, before they merge) and the other part's sums.
  void Merge(const ShiftedCrossProduct& other, const ShiftedMoments::Frame& frameX, const ShiftedMoments::Frame& frameY,
             const ShiftedMoments& otherX, const ShiftedMoments& otherY);
  // The weighted sum of cross deviations from the means, in the variables' own units.
  double Value(const ShiftedMoments& x, const ShiftedMoments& y) const;
  // Sets the sum from a cross-product in the variables' own units (x and y just Set).
  void Set(double crossProduct, const ShiftedMoments& x, const ShiftedMoments& y);
};

}  // namespace fs_internal

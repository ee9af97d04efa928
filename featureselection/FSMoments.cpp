#include "featureselection/FSMoments.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fs_internal {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();  // 2u

DoubleDouble FastTwoSum(double a, double b) {
  double sum = a + b;
  return {sum, b - (sum - a)};
}

DoubleDouble TwoSum(double a, double b) {
  double sum = a + b;
  double back = sum - a;
  return {sum, (a - (sum - back)) + (b - back)};
}

// Veltkamp's split of a into two halves of 26 bits each.
void Split(double a, double& high, double& low) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  double t = kSplitter * a;
  high = t - (t - a);
  low = a - high;
}

// a * b exactly, as a double-double (Dekker).
DoubleDouble TwoProduct(double a, double b) {
  double product = a * b;
  double aHigh, aLow, bHigh, bLow;
  Split(a, aHigh, aLow);
  Split(b, bHigh, bLow);
  double error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
  return {product, error};
}

// Multiplies by a power of 2: exact unless the result leaves the normal range.
DoubleDouble Scaled(DoubleDouble a, double powerOfTwo) { return {a.fHigh * powerOfTwo, a.fLow * powerOfTwo}; }

}  // namespace

DoubleDouble Normalized(DoubleDouble a) { return TwoSum(a.fHigh, a.fLow); }

DoubleDouble Plus(DoubleDouble a, DoubleDouble b) {
  DoubleDouble sum = TwoSum(a.fHigh, b.fHigh);
  return FastTwoSum(sum.fHigh, sum.fLow + (a.fLow + b.fLow));
}

DoubleDouble Minus(DoubleDouble a, DoubleDouble b) { return Plus(a, {-b.fHigh, -b.fLow}); }

DoubleDouble Times(DoubleDouble a, DoubleDouble b) {
  DoubleDouble product = TwoProduct(a.fHigh, b.fHigh);
  return FastTwoSum(product.fHigh, product.fLow + (a.fHigh * b.fLow + a.fLow * b.fHigh));
}

DoubleDouble DividedBy(DoubleDouble a, DoubleDouble b) {
  double first = a.fHigh / b.fHigh;
  DoubleDouble rest = Minus(a, Times(b, {first, 0.0}));
  double second = rest.fHigh / b.fHigh;
  return FastTwoSum(first, second);
}

DoubleDouble ExactDifference(double a, double b) { return TwoSum(a, -b); }

double ShiftedMoments::ScaleFor(double deviation) {
  // Kept within 2^+-1000 so that the scale and its square's reciprocal stay finite.
  int exponent = std::clamp(std::ilogb(deviation), -1000, 1000);
  return std::ldexp(1.0, -exponent);
}

ShiftedMoments::Frame ShiftedMoments::FrameFor(const ShiftedMoments& other) const {
  Frame frame;
  if (Empty()) {
    frame.fScale = other.fScale;  // this part becomes the other: its frame as it is
    return frame;
  }
  DoubleDouble shiftDifference = ExactDifference(other.fShift, fShift);  // K' - K, exactly
  frame.fScale = fScale;
  if (frame.fScale == 0.0) {
    // Every value of this part equals its shift: a scale from the other part's deviations or from
    // the distance between the shifts.
    if (other.fScale != 0.0) {
      frame.fScale = other.fScale;
    } else if (shiftDifference.fHigh != 0.0) {
      frame.fScale = ScaleFor(shiftDifference.fHigh);
    }
  }
  frame.fRatio = other.fScale != 0.0 ? frame.fScale / other.fScale : 0.0;  // a power of 2; 0: the sums are 0
  frame.fOffset = Scaled(shiftDifference, frame.fScale);
  return frame;
}

void ShiftedMoments::Merge(const ShiftedMoments& other) {
  if (other.Empty()) {
    return;
  }
  if (Empty()) {
    *this = other;
    return;
  }
  const Frame frame = FrameFor(other);
  fScale = frame.fScale;
  // sum w y = ratio S1' + W' offset; sum w y^2 = ratio^2 S2' + 2 ratio offset S1' + W' offset^2.
  DoubleDouble otherSum = Scaled(other.ScaledSum(), frame.fRatio);
  DoubleDouble weightTimesOffset = Times(other.WeightSum(), frame.fOffset);
  fSum = Plus(Normalized(fSum), Plus(otherSum, weightTimesOffset));
  DoubleDouble squares = Scaled(Normalized(other.fSquares), frame.fRatio * frame.fRatio);
  squares = Plus(squares, Scaled(Times(frame.fOffset, otherSum), 2.0));
  squares = Plus(squares, Times(weightTimesOffset, frame.fOffset));
  fSquares = Plus(Normalized(fSquares), squares);
  fWeight = Plus(Normalized(fWeight), other.WeightSum());
  fCount += other.fCount;
}

void ShiftedMoments::Set(double weight, double mean, double secondMoment) {
  *this = ShiftedMoments();
  if (!(weight > 0.0)) {
    return;
  }
  fShift = mean;
  fCount = weight;
  fWeight = {weight, 0.0};
  if (secondMoment > 0.0) {
    fScale = ScaleFor(std::sqrt(secondMoment / weight));
    fSquares = {secondMoment * fScale * fScale, 0.0};
  }
}

double ShiftedMoments::Mean() const {
  if (Empty() || fScale == 0.0) {
    return fShift;
  }
  DoubleDouble meanDeviation = Scaled(DividedBy(ScaledSum(), WeightSum()), 1.0 / fScale);
  return Plus({fShift, 0.0}, meanDeviation).Value();
}

DoubleDouble ShiftedMoments::ScaledSecondMoment() const {
  if (Empty() || fScale == 0.0) {
    return {};
  }
  DoubleDouble sum = ScaledSum();
  DoubleDouble moment = Minus(Normalized(fSquares), DividedBy(Times(sum, sum), WeightSum()));
  // S1^2 / W <= S2 holds for exact sums; the rounded terms can cross it by a few units.
  return moment.fHigh > 0.0 ? moment : DoubleDouble{};
}

double ShiftedMoments::SecondMoment() const {
  if (fScale == 0.0) {
    return 0.0;
  }
  return ScaledSecondMoment().Value() / fScale / fScale;
}

SpreadFigures ShiftedMoments::Spread() const {
  SpreadFigures figures;
  DoubleDouble moment = ScaledSecondMoment();
  DoubleDouble degrees = Minus(WeightSum(), {1.0, 0.0});
  double mean = Mean();
  figures.fHasCoefficientOfVariation = mean != 0.0;
  if (moment.fHigh == 0.0 || !(degrees.fHigh > 0.0)) {
    return figures;  // every value equal (as rounded): 0 exactly
  }
  double scaledSd = std::sqrt(DividedBy(moment, degrees).Value());
  double conditionSquared = std::max(1.0, fSquares.Value() / moment.Value());  // k^2
  figures.fStandardDeviation = scaledSd / fScale;
  double countTerm = fCount * fCount * kEpsilon / 2.0;
  figures.fStandardDeviationBound = ((2.0 + countTerm) * conditionSquared + 2.0) * kEpsilon;
  if (figures.fHasCoefficientOfVariation) {
    double scaledMean = std::fabs(mean) * fScale;
    double meanSpread = std::sqrt(fSquares.Value() / fWeight.Value()) / scaledMean;  // r
    figures.fCoefficientOfVariation = scaledSd / scaledMean;
    figures.fCoefficientOfVariationBound = figures.fStandardDeviationBound + (1.0 + 1.5 * meanSpread) * kEpsilon;
  }
  return figures;
}

void ShiftedCrossProduct::Merge(const ShiftedCrossProduct& other, const ShiftedMoments::Frame& frameX,
                                const ShiftedMoments::Frame& frameY, const ShiftedMoments& otherX,
                                const ShiftedMoments& otherY) {
  // sum w (rx x' + dx)(ry y' + dy) = rx ry Sxy' + rx dy Sx' + ry dx Sy' + W' dx dy.
  DoubleDouble moved = Scaled(Normalized(other.fSum), frameX.fRatio * frameY.fRatio);
  DoubleDouble otherSumX = Scaled(otherX.ScaledSum(), frameX.fRatio);
  DoubleDouble otherSumY = Scaled(otherY.ScaledSum(), frameY.fRatio);
  moved = Plus(moved, Times(otherSumX, frameY.fOffset));
  moved = Plus(moved, Times(otherSumY, frameX.fOffset));
  moved = Plus(moved, Times(Times(otherX.WeightSum(), frameX.fOffset), frameY.fOffset));
  fSum = Plus(Normalized(fSum), moved);
}

double ShiftedCrossProduct::Value(const ShiftedMoments& x, const ShiftedMoments& y) const {
  if (x.Empty() || x.Scale() == 0.0 || y.Scale() == 0.0) {
    return 0.0;
  }
  DoubleDouble centred = Minus(Normalized(fSum), DividedBy(Times(x.ScaledSum(), y.ScaledSum()), x.WeightSum()));
  return centred.Value() / x.Scale() / y.Scale();
}

void ShiftedCrossProduct::Set(double crossProduct, const ShiftedMoments& x, const ShiftedMoments& y) {
  // After Set the sums of deviations are 0, so the centred sum is the sum itself.
  fSum = {crossProduct * x.Scale() * y.Scale(), 0.0};
}

}  // namespace fs_internal

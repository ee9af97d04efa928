#pragma once
// The measured figures behind the screening tests of one predictor, in the units the tests
// compare against their thresholds. A figure the predictor's kind does not measure, or that is
// undefined for its data (a share of no cases, the variation of a zero mean), is missing.
#include "host/data/MCMissing.h"

struct FSScreeningFigures {
  double fMissingFraction = MCMV::gMissingValue;          // test 3: weighted missing / processed
  double fLargestCategoryFraction = MCMV::gMissingValue;  // test 4: largest category / valid
  double fCategoriesPerValidCase = MCMV::gMissingValue;   // test 5: categories / unweighted valid
  double fStandardDeviation = MCMV::gMissingValue;        // test 6
  double fCoefficientOfVariation = MCMV::gMissingValue;   // test 7: |sd / mean|
};

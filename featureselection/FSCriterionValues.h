#pragma once
#include "host/data/MCMissing.h"

// What a criterion yields for one predictor: its value (a p-value, Cramer's V or lambda), the
// statistic and up to three more numbers whose meaning depends on the criterion (degrees of
// freedom, counts, the correlation, the t value). Each is the missing value unless set.
struct FSCriterionValues {
  double fValue = MCMV::gMissingValue;
  double fStatistic = MCMV::gMissingValue;
  double fThird = MCMV::gMissingValue;
  double fFourth = MCMV::gMissingValue;
  double fFifth = MCMV::gMissingValue;
};

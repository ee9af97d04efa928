#pragma once
// `validatedata rank`: ranks the predictors of the active dataset against a target variable with
// the feature selection component and reports the result as a pivot table (and, on request, as
// the component's XML document of all criteria).
#include <functional>
#include <string>
#include <vector>

namespace app {

struct RankOptions {
  std::string fTarget;                   // the target variable's name
  std::vector<std::string> fPredictors;  // predictor names; empty: every other variable
  int fBest = 0;                         // rank only the best n per criterion; 0: all
  std::string fXmlPath;                  // write the all-criteria document here; empty: none
  // Ranking criteria by name (pearson, likelihood, cramer, lambda, f, t); empty: every criterion
  // that fits the predictors and the target. cramer and lambda rank the categorical predictors of
  // a mixed set as a set of their own (the output says so), which rules out fXmlPath.
  std::vector<std::string> fCriteria;
  // Screening thresholds as name=value (pctmissing, pctequal, pctunequal, cv, stddev); the
  // component's defaults for the rest.
  std::vector<std::string> fScreen;
  // Removes the caller's progress line before a message goes to standard error; may be empty.
  std::function<void()> fClearProgress;
};

// Works on host::GetActiveDataset(): predictors and target are categorical when their measurement
// level is nominal or ordinal, else continuous; categorical values (numbers or strings) become
// integer codes, user-missing and blank values are missing; the dataset's weight variable, when
// set, is a frequency weight; split files are ignored. Opens its own section of the output
// document (the caller renders it) and returns an exit code: 0 done (warnings included), 1 the
// ranking failed, 2 unusable options or an unwritable XML file.
int RunRank(const RankOptions& options);

}  // namespace app

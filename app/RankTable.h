#pragma once
// The "Predictor Ranking" table of `validatedata rank`, made from one or more runs of the ranking
// component over sets of the command's predictors.
#include <cstddef>
#include <string>
#include <vector>

class BpProcedure;
class IFSAlgorithm;

namespace app {

// One ranked set of predictors: the algorithm after its run (its settings say which criteria it
// computed) and, for each of its predictors in order, the command's predictor index.
struct RankedSetView {
  const IFSAlgorithm* fpAlgorithm = nullptr;
  std::vector<std::size_t> fPredictors;
};

// The command's predictors, by index: their names and whether each is categorical.
struct RankPredictors {
  std::vector<std::string> fNames;
  std::vector<bool> fCategorical;
};

// One row per predictor that some set holds, in rank order of the first criterion shown; one
// column group per criterion a set computed (a criterion is taken from the first set that computed
// it), each with the criterion's value, a statistic column per kind of predictor (so that no
// column holds two statistics; a column whose test stands in for the criterion's own says so in
// a footnote) and the rank; the screening outcome last, from the first set that holds the
// predictor.
void AddRankTable(BpProcedure& procedure, const std::vector<RankedSetView>& sets, const RankPredictors& predictors,
                  bool targetIsCategorical);

}  // namespace app

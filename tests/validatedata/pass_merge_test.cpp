// The validation pass run over parts of a dataset, as a partitioned run would: every part is a
// dataset of its own, read by the run coordinator through both passes exactly as a whole dataset
// is, and its counts per split group are merged in order with those of the parts before it. The
// merged counts must be the whole dataset's, split group by split group.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/ProcedureDataSource.h"
#include "host/output/BpProcedure.h"
#include "host/output/OutputApi.h"
#include "tests/support/CutPoints.h"
#include "tests/support/DatasetBuilder.h"
#include "tests/validatedata/assembled_rules.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTOutput.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTSplitCounts.h"
#include "validatedata/VDTValidSpecs.h"

namespace {

constexpr double kSysmis = MCMV::gMissingValue;

// One case of the test data. Outcome values: 1 a violation; 0, 2 and missing none.
struct CaseRow {
  double grp;
  double id;  // kSysmis: an incomplete identifier
  double v1;
  double v2;
  std::string s1;
  double o11, o12, o22, o33;  // standard rules 1 and 2 on v1, 2 on v2, 3 on s1
  double c1, c2;              // custom rules
};

// n cases in a few split groups of "grp" (in order, of random sizes), identifiers drawn from a
// small range so that many repeat within a group, some missing; a share of cases with every
// analysis variable missing or blank.
std::vector<CaseRow> MakeRows(std::size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> id(1, static_cast<int>(n / 3));
  auto outcome = [&] {
    const double u = unit(random);
    return u < 0.15 ? 1.0 : u < 0.18 ? 2.0 : u < 0.22 ? kSysmis : 0.0;
  };
  // Six split groups of random sizes.
  const std::vector<std::size_t> groupEnds = test_support::CutPoints(n, 6, seed);
  std::vector<CaseRow> rows;
  double grp = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    while (groupEnds[static_cast<std::size_t>(grp)] <= i) grp += 1.0;
    CaseRow row{grp,
                static_cast<double>(id(random)),
                unit(random) * 10.0,
                unit(random) * 5.0,
                "ab",
                outcome(),
                outcome(),
                outcome(),
                outcome(),
                outcome(),
                outcome()};
    if (unit(random) < 0.08) row.id = kSysmis;
    if (unit(random) < 0.1) {
      row.v1 = kSysmis;
      row.v2 = kSysmis;
      row.s1 = "";
    }
    rows.push_back(row);
  }
  return rows;
}

struct RunOptions {
  bool fSplitFiles = true;
  bool fDuplicates = false;  // duplicate identifiers looked for: the identifier pass runs
  bool fVarChecks = false;   // the cases reach the adapter through the screening algorithm
  int32_t fCaseLimit = 0;
};

// The counts of one split group, with its split value.
struct SplitState {
  double fGrp;
  VDTSplitCounts fCounts;
};

// A dataset made from rows, the record a parsed command would fill, and one run over it.
class PassRun {
 public:
  PassRun(const std::vector<CaseRow>& rows, const RunOptions& options) : fOptions(options) {
    BuildDataset(rows);
    host::SetActiveDataset(&fData);
    BuildSpecs();
  }
  ~PassRun() {
    host::SetActiveDataset(nullptr);
    host::output::SetCurrentSplit({});
    host::output::ResetDocument();
  }
  PassRun(const PassRun&) = delete;
  PassRun& operator=(const PassRun&) = delete;

  // Both passes as the entry point runs them; the validation pass's counts after each split
  // group, with the split group's value of grp.
  std::vector<SplitState> CountSplits() {
    host::output::ResetDocument();
    host::output::SetCurrentSplit({});
    std::vector<SplitState> states;
    ProcedureDataSource source;
    BpProcedure procedure("ValidateData", 10);
    VDTFactory factory(&fSpecs, source, &procedure);
    EXPECT_FALSE(factory.GetStatus().IsError());
    if (factory.GetStatus().IsError()) return states;
    if (VDTFactory::NeedsDuplicIdPass(fSpecs)) {
      while (factory.NewSplit()) EXPECT_TRUE(factory.ReadCases());
      EXPECT_TRUE(factory.PrepareValidationPass());
    }
    std::size_t groupStart = 0;
    while (factory.NewSplit()) {
      EXPECT_TRUE(fOptions.fVarChecks ? factory.ScreenSplit() : factory.ReadCases());
      // Without split files the one group of every part is the same.
      states.push_back({fOptions.fSplitFiles ? fGrp[groupStart] : 0.0, *factory.GetSplitCounts()});
      factory.GetOutput()->WriteSplitTables();
      factory.GetOutput()->WriteSplitNotes();
      while (groupStart < fGrp.size() && fGrp[groupStart] == states.back().fGrp) ++groupStart;
    }
    return states;
  }

 private:
  void BuildDataset(const std::vector<CaseRow>& rows) {
    fData.SetCaseCount(static_cast<int32_t>(rows.size()));
    auto column = [&rows](auto field) {
      std::vector<double> values;
      for (const CaseRow& row : rows) values.push_back(row.*field);
      return values;
    };
    fGrp = column(&CaseRow::grp);
    const int grp = test_support::AddNumericVariable(fData, "grp", fGrp);
    const int id = test_support::AddNumericVariable(fData, "id", column(&CaseRow::id));
    const int v1 = test_support::AddNumericVariable(
        fData, "v1", column(&CaseRow::v1), host::kScale,
        {{"$VD.SRuleRef", {"Rule=$VD.SRule[1], OutcomeVar=o11", "Rule=$VD.SRule[2], OutcomeVar=o12"}}});
    const int v2 = test_support::AddNumericVariable(fData, "v2", column(&CaseRow::v2), host::kScale,
                                                    {{"$VD.SRuleRef", {"Rule=$VD.SRule[2], OutcomeVar=o22"}}});
    std::vector<std::string> texts;
    for (const CaseRow& row : rows) texts.push_back(row.s1);
    const int s1 = test_support::AddStringVariable(fData, "s1", 4, texts);
    fData.At(s1).fInfo.fAttributes = {{"$VD.SRuleRef", {"Rule=$VD.SRule[3], OutcomeVar=o33"}}};
    const std::pair<const char*, double CaseRow::*> outcomes[] = {
        {"o11", &CaseRow::o11}, {"o12", &CaseRow::o12}, {"o22", &CaseRow::o22},
        {"o33", &CaseRow::o33}, {"c1", &CaseRow::c1},   {"c2", &CaseRow::c2},
    };
    for (const auto& [name, field] : outcomes) {
      test_support::AddNumericVariable(fData, name, column(field), host::kScale, {{"$VD.RuleOutcomeVar", {"Yes"}}});
    }
    fData.fFileAttributes = {
        {"$VD.SRule",
         {"Label=Low, Type=Numeric, Domain=Range, Minimum=1, FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
          "Label=High, Type=Numeric, Domain=Range, Maximum=4, FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No",
          "Label=Codes, Type=String, Domain=List, List=ab cd, CaseSensitive=Yes, FlagUserMissing=No, "
          "FlagSystemMissing=No, FlagBlank=Yes"}},
        {"$VD.CRule",
         {"Label=Cross1, Expression='v1 > v2', OutcomeVar=c1", "Label=Cross2, Expression='v2 > 4', OutcomeVar=c2"}}};
    if (fOptions.fSplitFiles) fData.fSplitVars = {grp};
    fAnalysis = {v1, v2, s1};
    fCatFlags = {false, false, true};
    fIds = {id};
  }

  void BuildSpecs() {
    fSpecs.SetAnalysisVars(&fAnalysis, &fCatFlags);
    fSpecs.SetCaseIdVars(&fIds);
    std::string error;
    EXPECT_TRUE(fRules.Assemble(fAnalysis, {1, 2}, fSpecs, error)) << error;
    fSpecs.SetVarChecks(fOptions.fVarChecks, 70, 95, 90, 0.001, 0);
    fSpecs.SetIdChecks(true, fOptions.fDuplicates);
    fSpecs.SetCaseChecks(true, false);
    fSpecs.SetRuleSummaries(true, true);
    fSpecs.SetCaseReport(true, 1, fOptions.fCaseLimit);
    fSpecs.PrepareInputSpecs();
  }

  RunOptions fOptions;
  host::Dataset fData;
  std::vector<double> fGrp;
  VDTValidSpecs fSpecs;
  std::vector<int> fAnalysis;
  std::vector<bool> fCatFlags;
  std::vector<int> fIds;
  AssembledRules fRules;
};

std::vector<SplitState> CountSplits(const std::vector<CaseRow>& rows, const RunOptions& options) {
  if (rows.empty()) return {};  // an empty part has no split group to hand back
  PassRun run(rows, options);
  return run.CountSplits();
}

// Appends a part's split groups to the merged ones in file order: a part that starts in the
// split group the parts before it ended in continues that group.
void StitchInOrder(std::vector<SplitState>& merged, const std::vector<SplitState>& part, int32_t caseLimit) {
  for (const SplitState& state : part) {
    if (!merged.empty() && merged.back().fGrp == state.fGrp) {
      merged.back().fCounts.Merge(state.fCounts, caseLimit);
    } else {
      merged.push_back(state);
    }
  }
}

void ExpectSameStates(const std::vector<SplitState>& whole, const std::vector<SplitState>& merged) {
  ASSERT_EQ(whole.size(), merged.size());
  for (std::size_t group = 0; group < whole.size(); ++group) {
    SCOPED_TRACE("split group " + std::to_string(group + 1));
    const VDTSplitCounts& w = whole[group].fCounts;
    const VDTSplitCounts& m = merged[group].fCounts;
    EXPECT_EQ(whole[group].fGrp, merged[group].fGrp);
    // Every count at once, then the ones the tables show, to name a difference.
    EXPECT_TRUE(w == m);
    EXPECT_EQ(w.GetNStandViolations(), m.GetNStandViolations());
    EXPECT_EQ(w.GetNCustViolations(), m.GetNCustViolations());
    EXPECT_EQ(w.GetNEmptyCases(), m.GetNEmptyCases());
    EXPECT_EQ(w.GetNIncompleteIds(), m.GetNIncompleteIds());
    EXPECT_EQ(w.GetNReportedCases(), m.GetNReportedCases());
    EXPECT_EQ(w.GetNDuplicGroups(), m.GetNDuplicGroups());
  }
}

struct Split {
  int k;
  uint32_t seed;
};
constexpr Split kSplits[] = {{2, 101}, {3, 202}, {7, 303}, {7, 404}};

struct Config {
  std::string fName;
  RunOptions fOptions;
};

const Config kConfigs[] = {
    {"split groups, no case limit", {true, false, false, 0}},
    {"split groups, FIRSTN 3", {true, false, false, 3}},
    {"split groups, FIRSTN 25", {true, false, false, 25}},
    {"no split groups, FIRSTN 40", {false, false, false, 40}},
    {"split groups, through screening", {true, false, true, 5}},
};

TEST(PassMergeTest, PartsCutAtRandomMergeToTheWhole) {
  const std::vector<CaseRow> rows = MakeRows(600, 31);
  for (const Config& config : kConfigs) {
    const std::vector<SplitState> whole = CountSplits(rows, config.fOptions);
    ASSERT_GT(whole.size(), config.fOptions.fSplitFiles ? 2u : 0u) << config.fName;
    for (const Split& split : kSplits) {
      SCOPED_TRACE(config.fName + ", k = " + std::to_string(split.k) + ", seed " + std::to_string(split.seed));
      const std::vector<std::size_t> cuts = test_support::CutPoints(rows.size(), split.k, split.seed);
      std::vector<SplitState> merged;
      for (int part = 0; part < split.k; ++part) {
        const std::vector<CaseRow> partRows(rows.begin() + static_cast<std::ptrdiff_t>(cuts[part]),
                                            rows.begin() + static_cast<std::ptrdiff_t>(cuts[part + 1]));
        StitchInOrder(merged, CountSplits(partRows, config.fOptions), config.fOptions.fCaseLimit);
      }
      ExpectSameStates(whole, merged);
    }
  }
}

// Duplicate identifiers need every case of a key in one part: parts made by the hash of the key
// (identifier and split value; cases without a complete identifier go by position), each in file
// order. Every count then merges to the whole's, duplicate groups included; parts cut by position
// fall short of the whole's duplicate groups.
TEST(PassMergeTest, PartsByKeyHashMergeToTheWholeWithDuplicates) {
  const std::vector<CaseRow> rows = MakeRows(600, 32);
  for (int32_t caseLimit : {0, 4}) {
    const RunOptions options{true, true, false, caseLimit};
    const std::vector<SplitState> whole = CountSplits(rows, options);
    int32_t wholeGroups = 0;
    for (const SplitState& state : whole) wholeGroups += state.fCounts.GetNDuplicGroups();
    ASSERT_GT(wholeGroups, 20);
    for (const Split& split : kSplits) {
      SCOPED_TRACE("FIRSTN " + std::to_string(caseLimit) + ", k = " + std::to_string(split.k));
      const auto k = static_cast<std::size_t>(split.k);
      std::vector<std::vector<CaseRow>> byKey(k);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const CaseRow& row = rows[i];
        const std::size_t part =
            row.id == kSysmis ? i % k : (std::hash<double>{}(row.id) * 31 + std::hash<double>{}(row.grp)) % k;
        byKey[part].push_back(row);
      }
      // A split group has cases in several parts, not next to each other: merged by split value.
      std::map<double, VDTSplitCounts> byGrp;
      for (const std::vector<CaseRow>& part : byKey) {
        for (const SplitState& state : CountSplits(part, options)) {
          auto [at, added] = byGrp.try_emplace(state.fGrp, state.fCounts);
          if (!added) at->second.Merge(state.fCounts, caseLimit);
        }
      }
      std::vector<SplitState> merged;
      for (const auto& [grp, counts] : byGrp) merged.push_back({grp, counts});
      ExpectSameStates(whole, merged);

      const std::vector<std::size_t> cuts = test_support::CutPoints(rows.size(), split.k, split.seed);
      int32_t byPositionGroups = 0;
      for (int part = 0; part < split.k; ++part) {
        const std::vector<CaseRow> partRows(rows.begin() + static_cast<std::ptrdiff_t>(cuts[part]),
                                            rows.begin() + static_cast<std::ptrdiff_t>(cuts[part + 1]));
        for (const SplitState& state : CountSplits(partRows, options)) {
          byPositionGroups += state.fCounts.GetNDuplicGroups();
        }
      }
      EXPECT_LT(byPositionGroups, wholeGroups);
    }
  }
}

}  // namespace

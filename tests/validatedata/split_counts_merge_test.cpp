// The validation pass's counts of a split group read in parts and merged: cut the cases at random
// points into k parts, count each part on its own, merge in order, and get the counts of the whole
// bit for bit.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/CutPoints.h"
#include "validatedata/VDTSplitCounts.h"

namespace {

// What the validation pass finds in one case.
struct CaseFindings {
  bool empty = false;
  bool incompleteId = false;
  bool reported = false;
  std::vector<std::pair<int, int>> standViolations;  // rule number, analysis position
  std::vector<int> custViolations;                   // custom rule number
};

struct Shape {
  int nAnalysVars;
  int nStandRules;
  int nCustRules;
};

std::vector<CaseFindings> MakeCases(std::size_t n, const Shape& shape, uint32_t seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution rare(0.1);
  std::uniform_int_distribution<int> howMany(0, 3);
  // One rule number past the counts, to show that an out-of-range violation is dropped alike.
  std::uniform_int_distribution<int> standRule(1, shape.nStandRules + 1);
  std::uniform_int_distribution<int> position(0, shape.nAnalysVars - 1);
  std::uniform_int_distribution<int> custRule(1, std::max(shape.nCustRules, 1));
  std::vector<CaseFindings> cases(n);
  for (CaseFindings& found : cases) {
    found.empty = rare(random);
    found.incompleteId = rare(random);
    for (int i = howMany(random); i > 0 && shape.nStandRules > 0; --i) {
      found.standViolations.emplace_back(standRule(random), position(random));
    }
    for (int i = howMany(random); i > 0 && shape.nCustRules > 0; --i) found.custViolations.push_back(custRule(random));
    found.reported = !found.standViolations.empty() || !found.custViolations.empty();
  }
  return cases;
}

// Counts the cases first..last as the validation pass does.
VDTSplitCounts Count(const Shape& shape, const std::vector<CaseFindings>& cases, std::size_t first, std::size_t last) {
  VDTSplitCounts counts(shape.nAnalysVars, shape.nStandRules, shape.nCustRules);
  for (std::size_t i = first; i < last; ++i) {
    const CaseFindings& found = cases[i];
    if (found.empty) counts.RecordEmptyCase();
    if (found.incompleteId) counts.RecordIncompleteId();
    for (auto [rule, pos] : found.standViolations) counts.RecordStandViolation(rule, pos);
    for (int rule : found.custViolations) counts.RecordCustViolation(rule);
    if (found.reported) counts.RecordReportedCase();
  }
  return counts;
}

using test_support::CutPoints;

struct Split {
  int k;
  uint32_t seed;
};
constexpr Split kSplits[] = {{2, 101}, {3, 202}, {7, 303}, {7, 404}};

TEST(SplitCountsMergeTest, PartsCutAtRandomMergeToTheWhole) {
  struct Case {
    std::string name;
    Shape shape;
    std::size_t nCases;
  };
  const std::vector<Case> cases = {
      {"rules of both kinds", {5, 8, 3}, 2000},
      {"single-variable rules only", {3, 4, 0}, 500},
      {"custom rules only", {2, 0, 4}, 500},
      {"no rules", {1, 0, 0}, 300},
      {"one case", {4, 6, 2}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<CaseFindings> findings = MakeCases(c.nCases, c.shape, 7);
    const VDTSplitCounts whole = Count(c.shape, findings, 0, findings.size());
    for (const Split& split : kSplits) {
      SCOPED_TRACE(c.name + ", k = " + std::to_string(split.k) + ", seed " + std::to_string(split.seed));
      const std::vector<std::size_t> cuts = CutPoints(findings.size(), split.k, split.seed);
      VDTSplitCounts merged(c.shape.nAnalysVars, c.shape.nStandRules, c.shape.nCustRules);
      for (int part = 0; part < split.k; ++part) {
        merged.Merge(
            Count(c.shape, findings, cuts[static_cast<std::size_t>(part)], cuts[static_cast<std::size_t>(part) + 1]),
            /*caseLimit=*/0);
      }
      EXPECT_TRUE(merged == whole);
      // The figures the tables show, read through the accessors.
      EXPECT_EQ(merged.GetNStandViolations(), whole.GetNStandViolations());
      EXPECT_EQ(merged.GetNCustViolations(), whole.GetNCustViolations());
      EXPECT_EQ(merged.GetNEmptyCases(), whole.GetNEmptyCases());
      EXPECT_EQ(merged.GetNIncompleteIds(), whole.GetNIncompleteIds());
      EXPECT_EQ(merged.GetNReportedCases(), whole.GetNReportedCases());
      std::vector<int32_t> wholeRow;
      std::vector<int32_t> mergedRow;
      for (int pos = 0; pos < c.shape.nAnalysVars; ++pos) {
        EXPECT_EQ(merged.GetVarViolationCounts(pos, mergedRow), whole.GetVarViolationCounts(pos, wholeRow));
        EXPECT_EQ(mergedRow, wholeRow);
      }
      for (int rule = 1; rule <= c.shape.nCustRules; ++rule) {
        EXPECT_EQ(merged.GetCustRuleViolationCount(rule), whole.GetCustRuleViolationCount(rule));
      }
    }
  }
}

// Duplicate groups do not add up over parts cut by case: a key whose cases fall in two parts is
// one group of the whole but a group of neither part. Parts cut by the hash of the key hold every
// case of a key, and their groups add up to the whole's.
TEST(SplitCountsMergeTest, DuplicateGroupsAddUpOverPartsByKeyHash) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> key(0, 700);
  std::vector<int> keys(1000);
  for (int& k : keys) k = key(random);

  auto countGroups = [](const std::vector<int>& caseKeys) {
    VDTSplitCounts counts(1, 0, 0);
    std::map<int, int> seen;
    for (int k : caseKeys) {
      if (++seen[k] == 2) counts.RecordDuplicGroup();
    }
    return counts;
  };
  const int32_t wholeGroups = countGroups(keys).GetNDuplicGroups();
  ASSERT_GT(wholeGroups, 0);

  for (const Split& split : kSplits) {
    SCOPED_TRACE("k = " + std::to_string(split.k));
    std::vector<std::vector<int>> byHash(static_cast<std::size_t>(split.k));
    for (int k : keys) byHash[std::hash<int>{}(k) % static_cast<std::size_t>(split.k)].push_back(k);
    VDTSplitCounts byKey(1, 0, 0);
    for (const auto& part : byHash) byKey.Merge(countGroups(part), /*caseLimit=*/0);
    EXPECT_EQ(byKey.GetNDuplicGroups(), wholeGroups);

    const std::vector<std::size_t> cuts = CutPoints(keys.size(), split.k, split.seed);
    VDTSplitCounts byPosition(1, 0, 0);
    for (int part = 0; part < split.k; ++part) {
      byPosition.Merge(countGroups(std::vector<int>(keys.begin() + static_cast<std::ptrdiff_t>(cuts[part]),
                                                    keys.begin() + static_cast<std::ptrdiff_t>(cuts[part + 1]))),
                       /*caseLimit=*/0);
    }
    EXPECT_LT(byPosition.GetNDuplicGroups(), wholeGroups);
  }
}

// CASELIMIT FIRSTN n: a pass hands a split group's qualifying cases to the Case Report until it
// has handed n + 1 (the last becomes the footnote). Each part does the same on its own, so parts
// hand over more in all than the whole; the merge keeps the first n + 1 rows and the count n + 1.
TEST(SplitCountsMergeTest, CaseLimitCapsTheMergedReport) {
  // Reports cases first..last as the validation pass does under the limit; the case numbers of
  // the rows handed to the Case Report go to rows.
  auto report = [](const std::vector<CaseFindings>& cases, std::size_t first, std::size_t last, int32_t caseLimit,
                   std::vector<std::size_t>& rows) {
    VDTSplitCounts counts(1, 0, 0);
    for (std::size_t i = first; i < last; ++i) {
      if (!cases[i].reported) continue;
      if (caseLimit == 0 || counts.GetNReportedCases() <= caseLimit) {
        counts.RecordReportedCase();
        rows.push_back(i + 1);
      }
    }
    return counts;
  };
  const std::vector<CaseFindings> findings = MakeCases(400, {3, 4, 2}, 9);
  const auto qualifying =
      std::count_if(findings.begin(), findings.end(), [](const CaseFindings& f) { return f.reported; });
  ASSERT_GT(qualifying, 200);

  // No limit; limits that every part reaches, that some parts reach, that only the whole reaches,
  // and one beyond the qualifying cases.
  const int32_t limits[] = {0, 1, 2, 10, 60, 200, 1000};
  for (int32_t caseLimit : limits) {
    std::vector<std::size_t> wholeRows;
    const VDTSplitCounts whole = report(findings, 0, findings.size(), caseLimit, wholeRows);
    for (const Split& split : kSplits) {
      SCOPED_TRACE("FIRSTN " + std::to_string(caseLimit) + ", k = " + std::to_string(split.k) + ", seed " +
                   std::to_string(split.seed));
      const std::vector<std::size_t> cuts = CutPoints(findings.size(), split.k, split.seed);
      VDTSplitCounts merged(1, 0, 0);
      std::vector<std::size_t> mergedRows;
      int32_t handedOver = 0;
      int partsOverLimit = 0;
      for (int part = 0; part < split.k; ++part) {
        std::vector<std::size_t> partRows;
        const VDTSplitCounts counts = report(findings, cuts[static_cast<std::size_t>(part)],
                                             cuts[static_cast<std::size_t>(part) + 1], caseLimit, partRows);
        handedOver += counts.GetNReportedCases();
        if (caseLimit > 0 && counts.GetNReportedCases() == caseLimit + 1) ++partsOverLimit;
        merged.Merge(counts, caseLimit);
        MergeReportedRows(mergedRows, partRows, caseLimit);
      }
      EXPECT_EQ(merged.GetNReportedCases(), whole.GetNReportedCases());
      EXPECT_EQ(mergedRows, wholeRows);
      // Without the cap, parts that each reached the limit would add up to more than the whole.
      if (partsOverLimit > 1) {
        EXPECT_GT(handedOver, whole.GetNReportedCases());
      }
    }
  }
}

}  // namespace

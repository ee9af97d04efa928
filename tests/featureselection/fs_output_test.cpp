// The XML result documents: exact text (element and attribute order, names, numbers), the
// choices of predictors, and well-formedness as xmllint sees it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "featureselection/FSAlgorithm.h"
#include "featureselection/FSOutputHeader.h"
#include "fs_test_support.h"

namespace {

using fs_test::VectorRecordIterator;

// A mixed set against a categorical target: predictor 0 categorical and independent of the
// target, 1 continuous and related to it, 2 categorical and constant (deleted by the check).
std::vector<std::vector<double>> MixedRows() {
  // Column 0 is the target (the documents report targetIndex 0), and columns 1 to 3 are predictors
  // 0 to 2. For k = 3 the row is {1, 1, 6, 4}.
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 12; ++k) {
    // Each value of (k / 2) % 3 occurs once with target 0 and once with target 1, so predictor 0
    // has chi-square 0 and p-value 1. The continuous column takes 0, 2, ..., 10 under target 0
    // (mean 5) and 4, 6, ..., 14 under target 1 (mean 9), around a grand mean of 7. That gives 6·4
    // + 6·4 = 48 between the groups and 70 + 70 = 140 within them, so F = 48 / 14 ≈ 3.4286.
    rows.push_back({static_cast<double>(k % 2), static_cast<double>((k / 2) % 3), k + (k % 2) * 3.0, 4.0});
  }
  return rows;
}

// A fixture that runs the whole analysis once on MixedRows. settings is declared before algorithm
// because members are built in declaration order and the algorithm is given the settings' address.
struct Mixed {
  Mixed() : settings({true, false, true}, true), algorithm(&settings) {
    VectorRecordIterator records(MixedRows());
    // This uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
    // constructor. The last argument, 0, is the value that gives predictorChoiceType all in the
    // choice test below.
    EXPECT_TRUE(algorithm.RunAll(records, -1, true, 0).IsOK());
  }
  FSSettings settings;
  FSAlgorithm algorithm;
};

// The document with its time stamp replaced by a fixed text.
std::string Fixed(const std::string& document) {
  // The time stamp changes from run to run. [^<]* takes its whole text, so the exact comparisons
  // below can use kHeader's fixed T.
  return std::regex_replace(document, std::regex("<Timestamp>[^<]*</Timestamp>"), "<Timestamp>T</Timestamp>");
}

// The expected Header block of each result document, already carrying the T that Fixed puts in
// place of the time.
const char* const kHeader =
    "\t<Header\n"
    "\t\tcopyright=\"Copyright (c) the validatedata authors\">\n"
    "\t\t<Application\n"
    "\t\t\tname=\"validatedata predictor screening and ranking\"\n"
    "\t\t\tversion=\"1.0\"/>\n"
    "\t\t<Timestamp>T</Timestamp>\n"
    "\t</Header>\n";

// The p-value 0.0937925515792228 is that of F = 48 / (140 / 10) with 1 and 10 degrees of freedom
// (0.09379255157922320 with mpmath at 40 digits; the last printed digit carries the rounding).
TEST(FSOutputTest, OneCriterionDocument) {
  Mixed mixed;
  std::ostringstream out;
  // Criterion kPearson in the mixed set: the constant predictor 2 is gone, so two predictors
  // remain. The continuous one ranks 0 with its F p-value, and the categorical one ranks 1 with
  // p-value 1.
  ASSERT_TRUE(mixed.algorithm.WriteOutputOne(out, FSSettings::kPearson, 0).IsOK());
  EXPECT_EQ(Fixed(out.str()), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                          "<!DOCTYPE FSOutputOne SYSTEM \"fsoutputonecrit.dtd\">\n"
                                          "<FSOutputOne\n"
                                          "\tversion=\"1.0\"\n"
                                          "\tpredictorSetType=\"mixed\"\n"
                                          "\tpredictorChoiceType=\"all\"\n"
                                          "\tnumberOfPredictors=\"2\">\n") +
                                  kHeader +
                                  "\t<Criterion\n"
                                  "\t\tname=\"Pearson\"/>\n"
                                  "\t<Target\n"
                                  "\t\ttargetIndex=\"0\"/>\n"
                                  "\t<Predictor\n"
                                  "\t\tpredictorIndex=\"1\"\n"
                                  "\t\tpredictorType=\"continuous\"\n"
                                  "\t\tcriterionValue=\"0.0937925515792228\"\n"
                                  "\t\trankOrder=\"0\"/>\n"
                                  "\t<Predictor\n"
                                  "\t\tpredictorIndex=\"0\"\n"
                                  "\t\tpredictorType=\"categorical\"\n"
                                  "\t\tcriterionValue=\"1\"\n"
                                  "\t\trankOrder=\"1\"/>\n"
                                  "</FSOutputOne>");
}

TEST(FSOutputTest, AllCriteriaDocument) {
  Mixed mixed;
  std::ostringstream out;
  // Predictor 2 appears only under ExcludedPredictors, with the screening criterion that removed
  // it. The categorical predictor has Pearson and Likelihood entries with statistic 0 and df 2,
  // that is (3 - 1)(2 - 1) for three categories and two classes. The continuous one lists F first,
  // with df 1 = two groups less one and df2 10 = twelve cases less two groups, and its Pearson and
  // Likelihood entries repeat the F p-value.
  ASSERT_TRUE(mixed.algorithm.WriteOutputAll(out).IsOK());
  EXPECT_EQ(Fixed(out.str()), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                          "<!DOCTYPE FSOutputAll SYSTEM \"fsoutputallcrit.dtd\">\n"
                                          "<FSOutputAll\n"
                                          "\tversion=\"1.0\"\n"
                                          "\ttargetType=\"categorical\"\n"
                                          "\tpredictorSetType=\"mixed\"\n"
                                          "\tnumberOfPredictors=\"2\">\n") +
                                  kHeader +
                                  "\t<ExcludedPredictors\n"
                                  "\t\tnumberOfPredictors=\"1\">\n"
                                  "\t\t<ScreeningCriteria\n"
                                  "\t\t\tnumberOfCriteria=\"6\">\n"
                                  "\t\t\t<ScreenCriterion\n\t\t\t\tname=\"allMissing\"/>\n"
                                  "\t\t\t<ScreenCriterion\n\t\t\t\tname=\"allConst\"/>\n"
                                  "\t\t\t<ScreenCriterion\n\t\t\t\tname=\"manyMissing\"\n\t\t\t\tvalue=\"70\"/>\n"
                                  "\t\t\t<ScreenCriterion\n\t\t\t\tname=\"manyConst\"\n\t\t\t\tvalue=\"95\"/>\n"
                                  "\t\t\t<ScreenCriterion\n\t\t\t\tname=\"manyCategs\"\n\t\t\t\tvalue=\"90\"/>\n"
                                  "\t\t\t<ScreenCriterion\n\t\t\t\tname=\"smallVar\"\n\t\t\t\tvalue=\"0.001\"/>\n"
                                  "\t\t</ScreeningCriteria>\n"
                                  "\t\t<ExclPredictor\n"
                                  "\t\t\tpredictorIndex=\"2\"\n"
                                  "\t\t\tpredictorType=\"categorical\"\n"
                                  "\t\t\tscreenCriterion=\"manyConst\"/>\n"
                                  "\t</ExcludedPredictors>\n"
                                  "\t<CriteriaList\n"
                                  "\t\tnumberOfCriteria=\"3\">\n"
                                  "\t\t<Criterion\n\t\t\tname=\"Pearson\"/>\n"
                                  "\t\t<Criterion\n\t\t\tname=\"Likelihood\"/>\n"
                                  "\t\t<Criterion\n\t\t\tname=\"F-Statistic\"/>\n"
                                  "\t</CriteriaList>\n"
                                  "\t<Target\n"
                                  "\t\ttargetIndex=\"0\"/>\n"
                                  "\t<Predictor\n"
                                  "\t\tpredictorIndex=\"0\"\n"
                                  "\t\tpredictorType=\"categorical\">\n"
                                  "\t\t<CriterionAndRank\n"
                                  "\t\t\tcriterionName=\"Pearson\"\n"
                                  "\t\t\tcriterionValue=\"1\"\n"
                                  "\t\t\tstatisticValue=\"0\"\n"
                                  "\t\t\tdf=\"2\"\n"
                                  "\t\t\trankOrder=\"1\"/>\n"
                                  "\t\t<CriterionAndRank\n"
                                  "\t\t\tcriterionName=\"Likelihood\"\n"
                                  "\t\t\tcriterionValue=\"1\"\n"
                                  "\t\t\tstatisticValue=\"0\"\n"
                                  "\t\t\tdf=\"2\"\n"
                                  "\t\t\trankOrder=\"1\"/>\n"
                                  "\t</Predictor>\n"
                                  "\t<Predictor\n"
                                  "\t\tpredictorIndex=\"1\"\n"
                                  "\t\tpredictorType=\"continuous\">\n"
                                  "\t\t<CriterionAndRank\n"
                                  "\t\t\tcriterionName=\"F-Statistic\"\n"
                                  "\t\t\tcriterionValue=\"0.0937925515792228\"\n"
                                  "\t\t\tstatisticValue=\"3.42857142857143\"\n"
                                  "\t\t\tdf=\"1\"\n"
                                  "\t\t\tdf2=\"10\"\n"
                                  "\t\t\trankOrder=\"0\"/>\n"
                                  "\t\t<CriterionAndRank\n"
                                  "\t\t\tcriterionName=\"Pearson\"\n"
                                  "\t\t\tcriterionValue=\"0.0937925515792228\"\n"
                                  "\t\t\trankOrder=\"0\"/>\n"
                                  "\t\t<CriterionAndRank\n"
                                  "\t\t\tcriterionName=\"Likelihood\"\n"
                                  "\t\t\tcriterionValue=\"0.0937925515792228\"\n"
                                  "\t\t\trankOrder=\"0\"/>\n"
                                  "\t</Predictor>\n"
                                  "</FSOutputAll>");
}

// The attribute lines of the root element, in order.
std::vector<std::string> RootAttributes(const std::string& document) {
  // Relies on the layout of both writers: the XML declaration, the DOCTYPE and the bare root tag
  // take the first three lines. After them comes one attribute per line, up to the first child
  // element, whose line starts with a tab and '<'.
  std::vector<std::string> attributes;
  std::istringstream lines(document);
  std::string line;
  for (int k = 0; k < 3; ++k) {
    std::getline(lines, line);
  }
  while (std::getline(lines, line) && line.rfind("\t<", 0) != 0) {
    // Drops the leading tab and, on the last attribute line, the closing '>'. For a tab followed
    // by numberOfPredictors="2">, the '>' is at index 23, so substr(1, 22) keeps exactly the 22
    // characters of the attribute.
    attributes.push_back(line.substr(1, line.find('>') == std::string::npos ? std::string::npos : line.find('>') - 1));
  }
  return attributes;
}

TEST(FSOutputTest, ChoiceOfPredictorsOfOneCriterion) {
  struct Case {
    int32_t sortedBest;
    int criterion;
    int32_t request;
    std::vector<std::string> root;
  };
  // sortedBest goes to RunAll and request to WriteOutputOne. A request of 0, or of 3 with two
  // predictors kept, gives all of them. A smaller nonzero request or a nonzero sortedBest gives
  // numberOfBest, and when both are set the smaller one wins.
  const Case cases[] = {
      {0,
       0,
       0,
       {"version=\"1.0\"", "predictorSetType=\"mixed\"", "predictorChoiceType=\"all\"", "numberOfPredictors=\"2\""}},
      {0,
       0,
       3,
       {"version=\"1.0\"", "predictorSetType=\"mixed\"", "predictorChoiceType=\"all\"", "numberOfPredictors=\"2\""}},
      {0,
       0,
       1,
       {"version=\"1.0\"", "predictorSetType=\"mixed\"", "predictorChoiceType=\"numberOfBest\"", "numberOfBest=\"1\"",
        "numberOfPredictors=\"1\""}},
      {1,
       0,
       0,
       {"version=\"1.0\"", "predictorSetType=\"mixed\"", "predictorChoiceType=\"numberOfBest\"", "numberOfBest=\"1\"",
        "numberOfPredictors=\"1\""}},
      {1,
       0,
       2,  // limited by the number sorted
       {"version=\"1.0\"", "predictorSetType=\"mixed\"", "predictorChoiceType=\"numberOfBest\"", "numberOfBest=\"1\"",
        "numberOfPredictors=\"1\""}},
      // Categorical predictors have no F against a categorical target: only the continuous one.
      {0,
       4,
       0,
       {"version=\"1.0\"", "predictorSetType=\"mixed\"", "predictorChoiceType=\"all\"", "numberOfPredictors=\"1\""}},
  };
  // Each case needs a fresh settings and algorithm, since sortedBest is only given to RunAll.
  for (const auto& c : cases) {
    FSSettings settings({true, false, true}, true);
    FSAlgorithm algorithm(&settings);
    VectorRecordIterator records(MixedRows());
    ASSERT_TRUE(algorithm.RunAll(records, -1, true, c.sortedBest).IsOK());
    std::ostringstream out;
    ASSERT_TRUE(algorithm.WriteOutputOne(out, c.criterion, c.request).IsOK());
    // On failure, the message names the case by its two numbers.
    EXPECT_EQ(RootAttributes(out.str()), c.root) << c.sortedBest << " " << c.request;
  }
  Mixed mixed;
  std::ostringstream out;
  // Cramer's V is refused with status 80006 for this mixed set, and the refusal writes nothing at
  // all to the stream.
  EXPECT_EQ(mixed.algorithm.WriteOutputOne(out, FSSettings::kCramer, 0), FSStatus(80006));  // off in a mixed set
  EXPECT_TRUE(out.str().empty());
}

TEST(FSOutputTest, NamesOfCramersVAndOfContinuousTargets) {
  // The target is k % 2, predictor 0 is k % 3, and predictor 1 is 1 minus the target, all given as
  // integer codes.
  FSSettings settings(2, true, true);
  FSAlgorithm algorithm(&settings);
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 20; ++k) {
    rows.push_back({static_cast<double>(k % 2), static_cast<double>(k % 3), static_cast<double>((k + 1) % 2)});
  }
  VectorRecordIterator records(rows);
  ASSERT_TRUE(algorithm.RunAll(records, -1, true, 0).IsOK());
  std::ostringstream one;
  ASSERT_TRUE(algorithm.WriteOutputOne(one, FSSettings::kCramer, 0).IsOK());
  // The one-criterion document calls this criterion Cramer V, while the criteria list of the
  // all-criteria document, checked next, calls it Cramer.
  EXPECT_NE(one.str().find("\t<Criterion\n\t\tname=\"Cramer V\"/>"), std::string::npos);
  EXPECT_EQ(one.str().find("predictorType"), std::string::npos);  // only mixed sets name the types
  std::ostringstream all;
  ASSERT_TRUE(algorithm.WriteOutputAll(all).IsOK());
  EXPECT_NE(all.str().find("\t\t<Criterion\n\t\t\tname=\"Cramer\"/>"), std::string::npos);
  EXPECT_NE(all.str().find("criterionName=\"Lambda\""), std::string::npos);

  FSSettings continuous(2, false, false);
  // This threshold is written back as the smallStdDev screening criterion with value 0.5.
  continuous.SetMinStandardDeviation(0.5);
  FSAlgorithm correlation(&continuous);
  std::vector<std::vector<double>> pairs;
  for (int k = 0; k < 10; ++k) {
    // Ten cases: the target is 2k + k % 3, predictor 0 is k, and predictor 1 runs through (7k) %
    // 5. With ten cases, the t test of a correlation has 10 - 2 = 8 degrees of freedom, as the
    // pattern below requires.
    pairs.push_back({k * 2.0 + (k % 3), static_cast<double>(k), static_cast<double>((k * 7) % 5)});
  }
  VectorRecordIterator pairRecords(pairs);
  ASSERT_TRUE(correlation.RunAll(pairRecords, -1, true, 0).IsOK());
  std::ostringstream t;
  ASSERT_TRUE(correlation.WriteOutputAll(t).IsOK());
  EXPECT_NE(t.str().find("targetType=\"continuous\""), std::string::npos);
  EXPECT_NE(t.str().find("\t\t\t<ScreenCriterion\n\t\t\t\tname=\"smallStdDev\"\n\t\t\t\tvalue=\"0.5\"/>"),
            std::string::npos);
  EXPECT_NE(t.str().find("numberOfCriteria=\"7\""), std::string::npos);
  // A t entry: correlation, t value and degrees of freedom before the rank.
  std::regex entry(
      "\t\t<CriterionAndRank\n\t\t\tcriterionName=\"t-Statistic\"\n\t\t\tcriterionValue=\"[^\"]+\"\n"
      "\t\t\tcorrCoeff=\"[^\"]+\"\n\t\t\tstatisticValue=\"[^\"]+\"\n\t\t\tdf=\"8\"\n\t\t\trankOrder=\"[01]\"/>");
  // rankOrder may be 0 or 1 because the pattern does not fix which of the two predictors it
  // matched. The whole text is printed on failure.
  EXPECT_TRUE(std::regex_search(t.str(), entry)) << t.str();
}

TEST(FSOutputTest, CheckedButNotRankedHasNoPredictors) {
  FSSettings settings({true, false, true}, true);
  FSAlgorithm algorithm(&settings);
  VectorRecordIterator records(MixedRows());
  // Accumulation and the deletion check are run step by step, and no ranking step follows.
  ASSERT_TRUE(algorithm.AccumulateData(records, -1).IsOK());
  ASSERT_TRUE(algorithm.FinishAccumulation().IsOK());
  ASSERT_TRUE(algorithm.CheckPredictors().IsOK());
  std::ostringstream out;
  ASSERT_TRUE(algorithm.WriteOutputAll(out).IsOK());
  // With nothing ranked, the root counts zero predictors and no Predictor element is written, yet
  // the all-criteria document is still produced.
  EXPECT_EQ(RootAttributes(out.str()).back(), "numberOfPredictors=\"0\"");
  EXPECT_EQ(out.str().find("<Predictor\n"), std::string::npos);
  // The one-criterion document is refused with status 6. out already holds the earlier document,
  // so only the status is checked.
  EXPECT_EQ(algorithm.WriteOutputOne(out, 0, 0), FSStatus(6));
}

TEST(FSOutputTest, NothingDeletedLeavesOnlyTheScreeningCriteria) {
  FSSettings settings({false}, true);
  // With one continuous predictor and the many-missing rule turned off, its entry disappears,
  // leaving five screening criteria instead of the six shown for the mixed set.
  settings.SetDeleteManyMissing(false);
  FSAlgorithm algorithm(&settings);
  // Four complete cases, so no predictor is deleted, and ExcludedPredictors keeps its screening
  // criteria with a count of 0.
  VectorRecordIterator records(std::vector<std::vector<double>>{{0, 1.5}, {1, 2.5}, {0, 1.0}, {1, 3.0}});
  ASSERT_TRUE(algorithm.RunAll(records, -1, true, 0).IsOK());
  std::ostringstream out;
  ASSERT_TRUE(algorithm.WriteOutputAll(out).IsOK());
  EXPECT_NE(out.str().find("\t<ExcludedPredictors\n\t\tnumberOfPredictors=\"0\">\n\t\t<ScreeningCriteria\n"
                           "\t\t\tnumberOfCriteria=\"5\">"),
            std::string::npos);
  EXPECT_NE(out.str().find("\t\t</ScreeningCriteria>\n\t</ExcludedPredictors>"), std::string::npos);
  EXPECT_EQ(out.str().find("manyMissing"), std::string::npos);
}

TEST(FSOutputTest, TransactionInputHasNoTargetIndex) {
  FSSettings settings({false, false}, true);
  settings.SetInputIsTransactions(true);
  FSAlgorithm algorithm(&settings);
  std::vector<std::vector<double>> items;
  for (int k = 0; k < 10; ++k) {
    // Each k gives two rows, with 0 and 1 in the second column. The document then has a Target
    // element with no index attribute.
    items.push_back({static_cast<double>(k), 0, k * 1.5 + (k % 2), static_cast<double>(k % 2)});
    items.push_back({static_cast<double>(k), 1, static_cast<double>((k * 3) % 7), static_cast<double>(k % 2)});
  }
  VectorRecordIterator records(items);
  ASSERT_TRUE(algorithm.RunAll(records, -1, true, 0).IsOK());
  std::ostringstream out;
  ASSERT_TRUE(algorithm.WriteOutputAll(out).IsOK());
  EXPECT_NE(out.str().find("\t<Target/>\n"), std::string::npos);
}

TEST(FSOutputTest, TimestampHasTwentyFourCharacters) {
  std::string stamp = fs_internal::Timestamp();
  // The stamp has 24 characters, in the layout of the C library's asctime text without its
  // newline. The regex allows a day padded with a space.
  EXPECT_EQ(stamp.size(), 24u);
  EXPECT_TRUE(std::regex_match(stamp, std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                                 "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                 "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
      << stamp;
}

// xmllint (libxml2-utils) parses each document; the DTDs are referenced by name only and are
// not loaded.
TEST(FSOutputTest, DocumentsAreWellFormed) {
  // std::system gives a nonzero result when the shell cannot run xmllint, so the test is skipped
  // rather than failed.
  if (std::system("xmllint --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xmllint is not installed";
  }
  Mixed mixed;
  std::vector<std::string> documents;
  // Criterion 4 is the F case, as in the choice test. The writers' statuses are not checked here;
  // only the well-formedness of what was written is.
  for (int criterion : {0, 1, 4}) {
    std::ostringstream out;
    mixed.algorithm.WriteOutputOne(out, criterion, 0);
    documents.push_back(out.str());
  }
  std::ostringstream all;
  mixed.algorithm.WriteOutputAll(all);
  documents.push_back(all.str());
  std::ostringstream saved;
  // The saved state is an XML document too, and it is checked the same way.
  mixed.algorithm.SaveDocument(saved);
  documents.push_back(saved.str());
  const std::string path = std::string(VD_BINARY_DIR) + "/fs_output_test.xml";
  for (const std::string& document : documents) {
    // The temporary ofstream is flushed and closed at the end of this statement, before xmllint
    // reads the file. Binary mode keeps the bytes as written.
    std::ofstream(path, std::ios::binary) << document;
    // --noout prints nothing on success, and --nonet stops xmllint from fetching anything over the
    // network, such as the DTDs. The single quotes protect a build path that contains spaces.
    EXPECT_EQ(std::system(("xmllint --noout --nonet '" + path + "'").c_str()), 0) << document;
  }
  // One file is shared by all the documents and is removed once at the end.
  std::remove(path.c_str());
}

}  // namespace

#pragma once
// A small dataset, a validation record (VDTValidSpecs) filled through its setters, and the run
// coordinator built on them, for tests of the output tables. Results are read back from the
// output document: the rendered JSON for what a reader sees, the document model for the exact
// texts, flags and formats the module handed over.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/data/ProcedureDataSource.h"
#include "host/output/BpProcedure.h"
#include "host/output/Document.h"
#include "host/output/OutputApi.h"
#include "tests/support/DatasetBuilder.h"
#include "tests/validatedata/assembled_rules.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTOutput.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTValidSpecs.h"

namespace output_test {

using Json = nlohmann::json;
constexpr double kSysmis = MCMV::gMissingValue;

class OutputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host::output::ResetDocument();
    host::output::SetCurrentSplit({});
    host::SetActiveDataset(&fData);
    // Only what a test asks for: everything off, so that each test names the output it checks.
    fSpecs.SetVarChecks(false, 70, 95, 90, 0.001, 0);
    fSpecs.SetIdChecks(false, false);
    fSpecs.SetCaseChecks(false, false);
    fSpecs.SetRuleSummaries(false, false);
    fSpecs.SetCaseReport(false, 1, 0);
  }

  void TearDown() override {
    Restart();
    host::SetActiveDataset(nullptr);
    host::output::SetCurrentSplit({});
  }

  // Variables. Call SetCases first: storage is sized to the case count when a variable is added.
  void SetCases(int n) { fData.SetCaseCount(n); }
  int AddNumeric(const std::string& name, const std::vector<double>& values, host::AttributeList attributes = {}) {
    return test_support::AddNumericVariable(fData, name, values, host::kScale, std::move(attributes));
  }
  int AddString(const std::string& name, int width, const std::vector<std::string>& values) {
    return test_support::AddStringVariable(fData, name, width, values);
  }
  int AddOutcome(const std::string& name, const std::vector<double>& values) {
    return AddNumeric(name, values, {{"$VD.RuleOutcomeVar", {"Yes"}}});
  }

  void SetAnalysis(std::vector<int> vars, std::vector<bool> catFlags = {}) {
    fAnalysis = std::move(vars);
    fCatFlags = catFlags.empty() ? std::vector<bool>(fAnalysis.size(), false) : std::move(catFlags);
    fSpecs.SetAnalysisVars(&fAnalysis, &fCatFlags);
  }
  void SetIds(std::vector<int> vars) {
    fIds = std::move(vars);
    fSpecs.SetCaseIdVars(&fIds);
  }

  // Reads the dataset's rules as the command parser does and files them in the record.
  void AssembleRules(const std::vector<int>& custRuleNumbers) {
    std::string error;
    ASSERT_TRUE(fRules.Assemble(fAnalysis, custRuleNumbers, fSpecs, error)) << error;
  }

  // Builds the run as the entry point does after parsing. The coordinator makes its own output.
  void Start() {
    fSpecs.PrepareInputSpecs();
    fSource = std::make_unique<ProcedureDataSource>();
    fProcedure = std::make_unique<BpProcedure>("ValidateData", 10);
    fFactory = std::make_unique<VDTFactory>(&fSpecs, *fSource, fProcedure.get());
    ASSERT_FALSE(fFactory->GetStatus().IsError());
    ASSERT_NE(fFactory->GetOutput(), nullptr);
  }
  VDTOutput& Output() { return *fFactory->GetOutput(); }
  // Ends the run and empties the output document, so that a table of cases can start another.
  void Restart() {
    fFactory.reset();
    fProcedure.reset();
    fSource.reset();
    host::output::ResetDocument();
  }

  // Both passes over every split group, with the output written after each split.
  void RunPasses() {
    if (VDTFactory::NeedsDuplicIdPass(fSpecs)) {
      while (fFactory->NewSplit()) ASSERT_TRUE(fFactory->ReadCases());
      ASSERT_TRUE(fFactory->PrepareValidationPass());
    }
    while (fFactory->NewSplit()) {
      if (fSpecs.GetVarChecks()) {
        ASSERT_TRUE(fFactory->ScreenSplit());
      } else {
        ASSERT_TRUE(fFactory->ReadCases());
      }
      Output().WriteSplitTables();
      Output().WriteSplitNotes();
    }
    Output().AddSavedVariableNotes();
  }

  static Json Rendered() {
    std::ostringstream out;
    host::output::RenderJson(out);
    return Json::parse(out.str());
  }

  // The items of the procedure's command, the one the fixture runs.
  static Json Items() {
    const Json document = Rendered();
    EXPECT_EQ(document["commands"].size(), 1u) << document.dump(1);
    return document["commands"].empty() ? Json::array() : document["commands"][0]["items"];
  }

  // Every table of the document with this subtype, in output order (one per split group).
  static std::vector<Json> Tables(const std::string& subtype) {
    std::vector<Json> found;
    Collect(Items(), "table", &subtype, found);
    return found;
  }
  static Json Table(const std::string& subtype) {
    std::vector<Json> tables = Tables(subtype);
    EXPECT_EQ(tables.size(), 1u) << subtype;
    return tables.empty() ? Json::object() : tables.front();
  }
  static std::vector<Json> Messages() {
    std::vector<Json> found;
    Collect(Items(), "message", nullptr, found);
    return found;
  }

  // The document model of the tables with this subtype, in output order.
  static std::vector<const host::output::Table*> Models(const std::string& subtype) {
    std::vector<const host::output::Table*> found;
    for (const auto& section : host::output::ActiveDocument().fSections) CollectModels(section->fRoot, subtype, found);
    return found;
  }

  host::Dataset fData;
  VDTValidSpecs fSpecs;
  std::vector<int> fAnalysis;
  std::vector<bool> fCatFlags;
  std::vector<int> fIds;
  AssembledRules fRules;
  std::unique_ptr<ProcedureDataSource> fSource;
  std::unique_ptr<BpProcedure> fProcedure;
  std::unique_ptr<VDTFactory> fFactory;

 private:
  static void Collect(const Json& items, const std::string& type, const std::string* subtype, std::vector<Json>& out) {
    for (const Json& item : items) {
      if (item["type"] == "heading") {
        Collect(item["items"], type, subtype, out);
      } else if (item["type"] == type && (subtype == nullptr || item["subtype"] == *subtype)) {
        out.push_back(item);
      }
    }
  }
  static void CollectModels(const host::output::Item& item, const std::string& subtype,
                            std::vector<const host::output::Table*>& out) {
    if (item.fpTable && item.fpTable->fSubtype == subtype) out.push_back(item.fpTable.get());
    for (const auto& child : item.fChildren) CollectModels(*child, subtype, out);
  }
};

// Row labels of a rendered table, one vector per row.
inline std::vector<std::vector<std::string>> RowLabels(const Json& table) {
  std::vector<std::vector<std::string>> labels;
  for (const Json& row : table["rows"]) labels.push_back(row["labels"].get<std::vector<std::string>>());
  return labels;
}

// Whether a rendered table shows no value at all (an empty table still renders one empty row).
inline bool ShowsNoValue(const Json& table) {
  for (const Json& row : table["rows"]) {
    if (!row["labels"].empty()) return false;
    for (const Json& cell : row["cells"]) {
      if (!cell.is_null()) return false;
    }
  }
  return true;
}

// A rendered cell that holds a number: the text the reports show and the figure beside it.
inline Json NumberCell(const std::string& text, const Json& value) { return Json{{"text", text}, {"value", value}}; }

// The rendered cell of a row under the column whose label path ends with `column`.
inline Json CellOf(const Json& table, std::size_t row, const std::string& column) {
  const Json& columns = table["columns"];
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (!columns[c].empty() && columns[c].back() == column) return table["rows"][row]["cells"][c];
  }
  ADD_FAILURE() << "no column " << column;
  return nullptr;
}

}  // namespace output_test

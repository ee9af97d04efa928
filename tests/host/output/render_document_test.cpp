// The renderers write the document they are handed, not whatever the running program is filling.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <utility>

#include "host/output/BpProcedure.h"
#include "host/output/Document.h"
#include "host/output/OutputApi.h"

namespace {

BpString Loc(const std::string& text) { return BpString(text, true); }

// One command whose table belongs to a labelled split group, with a warning.
void FillActiveDocument() {
  host::output::BeginCommand("VALIDATEDATA VARIABLES=age.");
  BpProcedure procedure("ValidateData", 10);
  host::output::SetCurrentSplit({{"site", "1"}});
  host::output::SetSplitValueLabel("site", "1", "North clinic");
  auto table = procedure.PivotTable(Loc("Case Checks"), "CaseChecks", true);
  auto rows = table->Dimension(Loc("Number"), BpGroup::kSortDefault);
  rows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, false);
  rows->Category(BpNumber(1, BpNumberFormat::kCount))->Cell(BpNumber(12, BpNumberFormat::kCount));
  host::output::SetCurrentSplit({});
}

struct Rendering {
  std::string fText, fJson, fHtml;
  bool operator==(const Rendering&) const = default;
};

Rendering RenderAll(const host::output::Document& document) {
  std::ostringstream text, json, html;
  host::output::RenderText(text, document, {/*fAscii=*/true, /*fSaveDir=*/""});
  host::output::RenderJson(json, document);
  host::output::RenderHtml(html, document, {});
  return {text.str(), json.str(), html.str()};
}

TEST(RenderDocument, WritesTheDocumentGivenWhateverTheActiveOneHolds) {
  host::output::ResetDocument();
  FillActiveDocument();
  const Rendering from_active = RenderAll(host::output::ActiveDocument());
  EXPECT_NE(from_active.fText.find("Split: site = 1 (North clinic)"), std::string::npos) << from_active.fText;

  // The document taken away from the program, which goes on with an empty one: the split's
  // value label must come from the document rendered.
  host::output::Document held = std::move(host::output::ActiveDocument());
  host::output::ResetDocument();
  EXPECT_EQ(RenderAll(held), from_active);

  std::ostringstream empty;
  host::output::RenderJson(empty);
  EXPECT_EQ(nlohmann::json::parse(empty.str()),
            nlohmann::json::parse(R"({"summary": {"status": "passed", "checks": []}, "notes": [], "commands": []})"));
}

}  // namespace

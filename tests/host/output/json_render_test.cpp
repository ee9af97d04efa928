// The JSON document: shape, key order, and the flattening of groups in rows and columns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "host/output/BpComposite.h"
#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/output/OutputApi.h"

namespace {

using Json = nlohmann::ordered_json;

BpString Loc(const std::string& text) { return BpString(text, true); }
BpString Plain(const std::string& text) { return BpString(text, false); }

Json Rendered() {
  std::ostringstream out;
  host::output::RenderJson(out);
  return Json::parse(out.str());
}

class JsonRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { host::output::ResetDocument(); }
  void TearDown() override { host::output::ResetDocument(); }
};

TEST_F(JsonRenderTest, TableWithGroupsInRowsAndColumns) {
  host::output::BeginCommand("VALIDATEDATA VARIABLES=a.");
  {
    BpProcedure procedure("ValidateData", 10);
    auto heading = procedure.Heading(Loc("Checks"));
    auto table = heading->PivotTable(Loc("Groups"), "Groups", true);
    table->Note(BpAnnotation(Loc("Some output not displayed ..."), -1, 0));
    auto rows = table->Dimension(Loc("Contents"), 2);
    rows->Position(0, 1, true, false);
    auto columns = table->Dimension(Loc("Information"), 2);
    columns->Position(1, 1, true, false);
    BpCategory* case_column = columns->Category(Loc("Case"));
    case_column->Note(BpAnnotation(Plain("case numbers"), -1, 0));
    BpGroup* ids = columns->Group(Loc("Identifier"), /*showLabel=*/true, 2);
    BpCategory* id_column = ids->Category(Plain("id"));
    BpGroup* hidden = columns->Group(Plain("Hidden"), /*showLabel=*/false, 2);
    BpCategory* x_column = hidden->Category(Plain("x"));

    BpGroup* categorical = rows->Group(Loc("Categorical"), true, 2);
    BpGroup* scale = rows->Group(Loc("Scale"), true, 2);
    categorical->Category(Plain("a1"));
    case_column->Cell(BpNumber(1, BpNumberFormat::kCount));
    id_column->Cell(Plain("A"));
    categorical->Category(Plain("a2"));  // no cells: a row of nulls
    BpCategory* s1 = scale->Category(Plain("s1"));
    s1->Note(BpAnnotation(Plain("scale note"), -1, 0));
    x_column->Cell(Plain("two\nlines"));
    procedure.AddNotes(3, Plain("EmptyCase"), Loc("Empty Case Indicator ..."));
  }

  // Expected document written by hand from the flattening rules in docs/json-output.md.
  const Json expected = Json::parse(R"({
    "procedure": "ValidateData",
    "command": "VALIDATEDATA VARIABLES=a.",
    "items": [
      { "type": "heading", "title": "Checks", "items": [
        { "type": "table", "title": "Groups", "subtype": "Groups", "caption": null,
          "footnotes": ["Some requested output is not displayed because there is nothing to report."],
          "columns": [["Case"], ["Identifier", "id"], ["x"]],
          "columnFootnotes": [["case numbers"], [], []],
          "rows": [
            { "labels": ["Categorical", "a1"], "footnotes": [], "cells": ["1", "A", null] },
            { "labels": ["Categorical", "a2"], "footnotes": [], "cells": [null, null, null] },
            { "labels": ["Scale", "s1"], "footnotes": ["scale note"], "cells": [null, null, "two\nlines"] }
          ] }
      ] }
    ],
    "savedVariables": [ { "name": "EmptyCase", "label": "Empty Case Indicator" } ],
    "summary": { "status": "passed", "checks": [] }
  })");
  EXPECT_EQ(Rendered(), expected) << Rendered().dump(2);
}

TEST_F(JsonRenderTest, SeveralSectionsFormAnArrayAndMessagesKeepKeyAndSplit) {
  host::output::BeginCommand("first.");
  {
    BpProcedure procedure("ValidateData", 10);
    BpError(Loc("No rule tables displayed..."), 2, 2);
  }
  host::output::BeginCommand("second.");
  {
    BpProcedure procedure("ValidateData", 10);
    host::output::SetCurrentSplit({{"region", "1"}, {"sex", "2"}});
    BpComposite note("Split [%1 = %2:,^1 = ^2:]1 output not displayed ...", /*localizable=*/true);
    note.Sublist();
    note.SplitList();
    note.EndSublist();
    note.Finish();
    BpError(note, 2, 2);
    BpError(Plain("Unknown variable xyz."), 2, 3);
    host::output::SetCurrentSplit({});
  }
  const Json expected = Json::parse(R"([
    { "procedure": "ValidateData", "command": "first.",
      "items": [ { "type": "message", "level": "warning", "key": "No rule tables displayed...",
                   "text": "No rule tables are displayed: rule summaries or a case report were requested, but no single-variable rule is linked to an analysis variable and no cross-variable rule was selected.",
                   "args": [] } ],
      "savedVariables": [],
      "summary": { "status": "passed", "checks": [] } },
    { "procedure": "ValidateData", "command": "second.",
      "items": [
        { "type": "message", "level": "warning",
          "key": "Split [%1 = %2:,^1 = ^2:]1 output not displayed ...",
          "text": "Some requested output for the split region = 1, sex = 2 is not displayed because there is nothing to report.",
          "args": [ "region, 1, sex, 2" ],
          "split": [ { "variable": "region", "value": "1" }, { "variable": "sex", "value": "2" } ] },
        { "type": "message", "level": "error", "key": "Unknown variable xyz.", "text": "Unknown variable xyz.",
          "args": [],
          "split": [ { "variable": "region", "value": "1" }, { "variable": "sex", "value": "2" } ] }
      ],
      "savedVariables": [],
      "summary": { "status": "failed", "checks": [] } }
  ])");
  EXPECT_EQ(Rendered(), expected) << Rendered().dump(2);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kError), 1);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kWarning), 2);
}

// A section's summary status: the outcome its runner recorded where there is one (a command can
// fail on a warning, or pass despite an error message of a split group), else an error message;
// a section of notes that ran no command is not failed.
TEST_F(JsonRenderTest, SummaryStatusFollowsTheRecordedOutcome) {
  enum Recorded { kNone, kCompleted, kFailed };
  struct Case {
    const char* fWhy;
    bool fProcedure;
    int fLevel;  // of the one message; 0 none
    bool fFinding;
    Recorded fRecorded;
    const char* fStatus;
  };
  const Case cases[] = {
      {"loading notes before any command", false, 1, false, kNone, "passed"},
      {"a message of error level, nothing recorded", true, 3, false, kNone, "failed"},
      {"failed on a warning only", true, 2, false, kFailed, "failed"},
      {"failed with findings so far", true, 0, true, kFailed, "failed"},
      {"ran to its end despite an error message", true, 3, true, kCompleted, "findings"},
      {"ran to its end", true, 2, false, kCompleted, "passed"},
      {"a command that is not run, recorded failed", false, 3, false, kFailed, "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    host::output::ResetDocument();
    if (c.fProcedure) {
      host::output::BeginCommand("VALIDATEDATA VARIABLES=a.");
      BpProcedure procedure("ValidateData", 10);
      if (c.fLevel > 0) BpError(Plain("a message"), 2, c.fLevel);
      procedure.AddSummaryFindings("pctMissing", Plain("Cases Missing"), "variables", c.fFinding ? 1 : 0);
    } else {
      if (c.fRecorded != kNone) host::output::BeginCommand("FREQUENCIES a.");
      BpError(Plain("a message"), 1, c.fLevel);
    }
    if (c.fRecorded != kNone) host::output::SetCommandFailed(c.fRecorded == kFailed);
    const Json document = Rendered();  // one section is an object of its own
    EXPECT_EQ(document["summary"]["status"], c.fStatus) << document.dump(2);
  }
}

TEST_F(JsonRenderTest, EmptyDocumentIsAnEmptyArray) { EXPECT_EQ(Rendered(), Json::array()); }

TEST_F(JsonRenderTest, TextThatIsNotUtf8IsReplacedNotFatal) {
  {
    BpProcedure procedure("ValidateData", 10);
    BpError(Plain("bad \xff byte"), 2, 3);
  }
  Json document = Rendered();
  EXPECT_EQ(document["items"][0]["text"], "bad \xEF\xBF\xBD byte");
}

}  // namespace

// The JSON document: shape, key order, and the flattening of groups in rows and columns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "host/data/MCMissing.h"
#include "host/output/BpComposite.h"
#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/output/Document.h"
#include "host/output/OutputApi.h"

namespace {

using Json = nlohmann::ordered_json;

// Localizable texts may be replaced by their translation in the output; plain ones are kept as
// given.
BpString Loc(const std::string& text) { return BpString(text, true); }
BpString Plain(const std::string& text) { return BpString(text, false); }

// Parses into ordered_json, which keeps keys in the order written, so comparisons and the key list
// read later see the renderer's order.
Json Rendered(const host::output::JsonOptions& options = {}) {
  std::ostringstream out;
  host::output::RenderJson(out, options);
  return Json::parse(out.str());
}

// The output document is global: it is reset on both sides so that no command or message carries
// into another test.
class JsonRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { host::output::ResetDocument(); }
  void TearDown() override { host::output::ResetDocument(); }
};

// Column paths begin with the label of a group whose label is shown ("Identifier", "id"). A hidden
// group's label is left out (just "x"). Each row lists its group and category labels.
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
    // A cell goes to the most recently added row category: these two fill a1, and the x cell below
    // fills s1.
    case_column->Cell(BpNumber(1, BpNumberFormat::kCount));
    id_column->Cell(Plain("A"));
    // a2 gets no cells, so each of its three cells is null.
    categorical->Category(Plain("a2"));  // no cells: a row of nulls
    BpCategory* s1 = scale->Category(Plain("s1"));
    s1->Note(BpAnnotation(Plain("scale note"), -1, 0));
    x_column->Cell(Plain("two\nlines"));
    // Becomes a savedVariables entry; its localizable label reads "Empty Case Indicator" once
    // translated.
    procedure.AddNotes(3, Plain("EmptyCase"), Loc("Empty Case Indicator ..."));
  }

  // Expected document written by hand from the flattening rules in docs/json-output.md.
  const Json expected = Json::parse(R"({
   "summary": { "status": "passed", "checks": [] },
   "notes": [],
   "commands": [ {
    "procedure": "ValidateData",
    "command": "VALIDATEDATA VARIABLES=a.",
    "items": [
      { "type": "heading", "title": "Checks", "items": [
        { "type": "table", "title": "Groups", "subtype": "Groups", "caption": null,
          "footnotes": ["Some requested output is not displayed because there is nothing to report."],
          "columns": [["Case"], ["Identifier", "id"], ["x"]],
          "columnFootnotes": [["case numbers"], [], []],
          "rows": [
            { "labels": ["Categorical", "a1"], "footnotes": [], "cells": [{ "text": "1", "value": 1 }, "A", null] },
            { "labels": ["Categorical", "a2"], "footnotes": [], "cells": [null, null, null] },
            { "labels": ["Scale", "s1"], "footnotes": ["scale note"], "cells": [null, null, "two\nlines"] }
          ] }
      ] }
    ],
    "savedVariables": [ { "name": "EmptyCase", "label": "Empty Case Indicator" } ],
    "summary": { "status": "passed", "checks": [] }
   } ]
  })");
  EXPECT_EQ(Rendered(), expected) << Rendered().dump(2);
}

// Each message keeps its untranslated template as "key" beside the translated "text". A list
// argument is flattened into one string, "region, 1, sex, 2". Messages given while a split is
// current also carry it as variable/value pairs. Counts sum over both commands: one error, two
// warnings.
TEST_F(JsonRenderTest, SeveralCommandsAndMessagesKeepKeyAndSplit) {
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
  // The first command has only a warning and passes; the second has an error and nothing recorded,
  // so it fails, and so does the run.
  const Json expected = Json::parse(R"({
   "summary": { "status": "failed", "checks": [] },
   "notes": [],
   "commands": [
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
  ] })");
  EXPECT_EQ(Rendered(), expected) << Rendered().dump(2);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kError), 1);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kWarning), 2);
}

// A section's summary status: the outcome its runner recorded where there is one (a command can
// fail on a warning, or pass despite an error message of a split group), else an error message;
// a section of notes that ran no command is not failed.
TEST_F(JsonRenderTest, SummaryStatusFollowsTheRecordedOutcome) {
  // kNone leaves the outcome unrecorded; kCompleted and kFailed pass false and true to
  // SetCommandFailed.
  enum Recorded { kNone, kCompleted, kFailed };
  struct Case {
    const char* fWhy;
    bool fProcedure;
    // Message levels follow the renderer: 1 note, 2 warning, 3 error.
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
      // One finding when fFinding is set, else zero; a command that completed with one finding
      // reads "findings" even beside an error message.
      procedure.AddSummaryFindings("pctMissing", Plain("Cases Missing"), "variables", c.fFinding ? 1 : 0);
    } else {
      // Without a procedure, messages go to the loading notes unless a command is begun; one is
      // begun only when an outcome is recorded, so it has a section to record it in.
      if (c.fRecorded != kNone) host::output::BeginCommand("FREQUENCIES a.");
      BpError(Plain("a message"), 1, c.fLevel);
    }
    if (c.fRecorded != kNone) host::output::SetCommandFailed(c.fRecorded == kFailed);
    const Json document = Rendered();
    EXPECT_EQ(document["summary"]["status"], c.fStatus) << document.dump(2);
    // With one command the run's status is that command's own; the loading notes are no command.
    const bool command = c.fProcedure || c.fRecorded != kNone;
    ASSERT_EQ(document["commands"].size(), command ? 1u : 0u);
    if (command) {
      EXPECT_EQ(document["commands"][0]["summary"]["status"], c.fStatus);
    }
  }
}

// An empty document still has all three keys: a passed summary and empty lists.
TEST_F(JsonRenderTest, EmptyDocumentIsTheObjectWithEmptyLists) {
  EXPECT_EQ(Rendered(), Json::parse(R"({"summary": {"status": "passed", "checks": []}, "notes": [], "commands": []})"));
}

// No command is begun, yet the procedure's section still appears as commands[0]. The invalid byte
// 0xFF is written as the replacement character instead of stopping the render.
TEST_F(JsonRenderTest, TextThatIsNotUtf8IsReplacedNotFatal) {
  {
    BpProcedure procedure("ValidateData", 10);
    BpError(Plain("bad \xff byte"), 2, 3);
  }
  Json document = Rendered();
  EXPECT_EQ(document["commands"][0]["items"][0]["text"], "bad \xEF\xBF\xBD byte");
}

// A pipeline reads the same keys whatever the run wrote: the load's notes apart, each command an
// entry of "commands" (also one that is not VALIDATEDATA), and one summary over all of them whose
// checks say which command they belong to.
TEST_F(JsonRenderTest, TheOutputIsOneObjectWhateverTheRunWrote) {
  // A loading note is a message of note level given before any command.
  auto note = [] { BpError(Plain("data.csv: column 1 has no name; it is named column1"), 1, BpError::kNote); };
  auto rows_not_read = [] {
    // Also puts a check with count 2 on the current section, the notes section. The run's summary
    // lists it with a null "command", and its findings make the run read "findings".
    BpError(Plain("data.csv: 2 problems in 2 rows read as missing values"), 1, BpError::kNote);
    host::output::ActiveDocument().CurrentSection().fSummary.push_back(
        {"rowsAndCellsNotRead", Plain("Rows And Cells Not Read"), "problems", 2, 2});
  };
  // One VALIDATEDATA section with the given number of findings, then an outcome recorded as failed
  // or completed.
  auto command = [](const std::string& text, long long findings, bool failed) {
    host::output::BeginCommand(text);
    {
      BpProcedure procedure("ValidateData", 10);
      procedure.AddSummaryFindings("pctMissing", Plain("Cases Missing > 70%"), "variables", findings);
    }
    host::output::SetCommandFailed(failed);
  };
  // A command other than VALIDATEDATA that failed at once still gets its own entry in "commands".
  auto unknown = [] {
    host::output::BeginCommand("FREQUENCIES a.");
    BpError(Plain("line 1, column 1: unknown command 'FREQUENCIES'"), 1, BpError::kError);
    host::output::SetCommandFailed(true);
  };
  struct Case {
    const char* fWhy;
    std::function<void()> fRun;
    std::size_t fNotes;
    std::vector<std::string> fCommands;  // their texts
    std::vector<Json> fCheckCommands;    // "command" of each check of the run's summary
    const char* fStatus;
  };
  // Check commands are indices into "commands", counted from 0, or null for the notes. For
  // example, rows not read, then A and B give {null, 0, 1}. A failed command makes the run
  // "failed" even when a later command has findings.
  const Case cases[] = {
      {"nothing written", [] {}, 0, {}, {}, "passed"},
      {"loading notes alone", note, 1, {}, {}, "passed"},
      {"rows not read: the notes' check names no command", rows_not_read, 1, {}, {nullptr}, "findings"},
      {"a command after the loading notes",
       [&] {
         note();
         command("A.", 0, false);
       },
       1,
       {"A."},
       {0},
       "passed"},
      {"findings of the second command",
       [&] {
         rows_not_read();
         command("A.", 0, false);
         command("B.", 3, false);
       },
       1,
       {"A.", "B."},
       {nullptr, 0, 1},
       "findings"},
      {"a failed command fails the run whatever follows",
       [&] {
         command("A.", 0, true);
         command("B.", 3, false);
       },
       0,
       {"A.", "B."},
       {0, 1},
       "failed"},
      {"a command that is not VALIDATEDATA is a command, not a note", unknown, 0, {"FREQUENCIES a."}, {}, "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    host::output::ResetDocument();
    c.fRun();
    const Json document = Rendered();
    std::vector<std::string> keys;
    // The top-level keys must come in this order whatever the run wrote.
    for (const auto& entry : document.items()) keys.push_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"summary", "notes", "commands"}));
    EXPECT_EQ(document["summary"]["status"], c.fStatus) << document.dump(2);
    EXPECT_EQ(document["notes"].size(), c.fNotes);
    std::vector<std::string> commands;
    for (const Json& entry : document["commands"]) commands.push_back(entry["command"]);
    EXPECT_EQ(commands, c.fCommands);
    std::vector<Json> check_commands;
    for (const Json& check : document["summary"]["checks"]) check_commands.push_back(check["command"]);
    EXPECT_EQ(check_commands, c.fCheckCommands);
  }
}

// `rank` and `rules` write the same object, with their own result under their name; a run whose
// subcommand failed without a section to say so is failed, as its exit status says.
TEST_F(JsonRenderTest, SubcommandsPutTheirResultUnderTheirName) {
  // A subcommand's section is written under its own key, not in "commands".
  host::output::BeginCommand("rank --target y");
  { BpProcedure procedure("Predictor Ranking", 0); }
  host::output::JsonOptions rank;
  rank.fSubcommand = "rank";
  Json document = Rendered(rank);
  EXPECT_EQ(document, Json::parse(R"({
    "summary": { "status": "passed", "checks": [] }, "notes": [], "commands": [],
    "rank": { "procedure": "Predictor Ranking", "command": "rank --target y", "items": [], "savedVariables": [],
              "summary": { "status": "passed", "checks": [] } } })"));

  host::output::ResetDocument();
  // No section is begun here, so "rank" is null, and fFailed alone makes the run failed.
  rank.fFailed = true;  // the target could not be ranked against: no section
  document = Rendered(rank);
  EXPECT_EQ(document["summary"]["status"], "failed");
  EXPECT_TRUE(document["rank"].is_null());

  host::output::JsonOptions rules;
  rules.fSubcommand = "rules";
  // fResult is written as given under the subcommand's key; fFailed sets the run's status.
  rules.fResult = Json::parse(R"({"rules": [], "problems": [{"place": "p", "message": "m"}], "warnings": [],
                                  "valid": false})");
  rules.fFailed = true;
  document = Rendered(rules);
  EXPECT_EQ(document, Json::parse(R"({
    "summary": { "status": "failed", "checks": [] }, "notes": [], "commands": [],
    "rules": { "rules": [], "problems": [{"place": "p", "message": "m"}], "warnings": [], "valid": false } })"));
}

// A cell that holds a number gives the figure as computed beside the text the reports show;
// the digits the text rounds to must not be all a pipeline can read.
TEST_F(JsonRenderTest, CellsThatHoldNumbersGiveTheFigureBesideTheText) {
  // For each number format the cell is an object: the rounded text the reports show beside the
  // full double. Missing, NaN and infinite figures keep a text but have a null value. A string is
  // written as a bare string even when it reads as a number.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* fWhy;
    BpCellText fCell;
    Json fExpected;
    bool fInteger;  // the value is written as a JSON integer
  };
  const Case cases[] = {
      {"a percentage stays a percentage, every digit kept",
       BpNumber(17.123456789012345, BpNumberFormat::kPercent),
       {{"text", "17.1%"}, {"value", 17.123456789012345}},
       false},
      {"a count is an integer", BpNumber(25, BpNumberFormat::kCount), {{"text", "25"}, {"value", 25}}, true},
      {"a weighted count keeps its fraction",
       BpNumber(2.25, BpNumberFormat::kCount),
       {{"text", "2"}, {"value", 2.25}},
       false},
      {"a statistic past the text's 15 digits",
       BpNumber(1.0 / 3, BpNumberFormat::kGeneralStat),
       {{"text", "0.333333333333333"}, {"value", 1.0 / 3}},
       false},
      // The JSON text keeps 15 digits where text and HTML show four.
      {"a measured figure",
       BpNumber(2.0 / 3 / 1000, BpNumberFormat::kSignificant),
       {{"text", "0.000666666666666667"}, {"value", 2.0 / 3 / 1000}},
       false},
      {"a coefficient", BpNumber(0.1004, BpNumberFormat::kCoefficient), {{"text", "0.100"}, {"value", 0.1004}}, false},
      {"system-missing",
       BpNumber(MCMV::gMissingValue, BpNumberFormat::kGeneralStat),
       {{"text", "."}, {"value", nullptr}},
       false},
      {"not a number", BpNumber(kNaN, BpNumberFormat::kPercent), {{"text", "."}, {"value", nullptr}}, false},
      {"no JSON number holds an infinite one",
       BpNumber(kInfinity, BpNumberFormat::kSignificant),
       {{"text", "Infinity"}, {"value", nullptr}},
       false},
      {"a text that reads as a number stays a text", BpString("12", false), "12", false},
  };
  {
    BpProcedure procedure("ValidateData", 10);
    auto table = procedure.PivotTable(Plain("Figures"), "Figures", true);
    auto rows = table->Dimension(Plain("Case"), 2);
    rows->Position(0, 1, true, false);
    auto columns = table->Dimension(Plain("Column"), 2);
    columns->Position(1, 1, true, false);
    BpCategory* column = columns->Category(Plain("Figure"));
    for (const Case& c : cases) {
      // One row per case, each with one cell in the single column, so rows[i] lines up with
      // cases[i].
      rows->Category(Plain(c.fWhy));
      column->Cell(c.fCell);
    }
  }
  const Json rows = Rendered()["commands"][0]["items"][0]["rows"];
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.fWhy);
    const Json& cell = rows[row]["cells"][0];
    EXPECT_EQ(cell, c.fExpected);
    // The integer check applies only to object cells with a non-null value; bare strings and
    // missing figures are skipped.
    if (cell.is_object() && !cell["value"].is_null()) {
      EXPECT_EQ(cell["value"].is_number_integer(), c.fInteger);
    }
  }
}

}  // namespace

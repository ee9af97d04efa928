// The command's run through its entry point, called the way the program calls it: the dataset
// made active, the command handed to the token sequence, a fresh output section, then VALIDATE.
// What a run leaves behind is read from the rendered JSON (what a reader sees) and from the host's
// common area.
//
// This program replaces the global allocation functions with counting ones, to show that the
// passes over the data allocate nothing per case.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/data/CommonArea.h"
#include "host/data/Dataset.h"
#include "host/data/Progress.h"
#include "host/output/OutputApi.h"
#include "host/syntax/CommandText.h"
#include "tests/support/DatasetBuilder.h"
#include "validatedata/Validate.h"

namespace {

std::atomic<int64_t> gAllocations{0};

void* CountedAllocation(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
// Over-aligned blocks (the tables of the screening accumulators) count too.
void* operator new(std::size_t size, std::align_val_t alignment) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align + (size == 0 ? align : 0)))
    return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

using Json = nlohmann::json;

// One command's section of the rendered output: its tables and messages.
struct Section {
  Json fJson;

  std::vector<Json> Tables(const std::string& subtype = "") const {
    std::vector<Json> found;
    Collect(fJson["items"], "table", subtype, found);
    return found;
  }
  std::vector<Json> Messages(const std::string& level = "") const {
    std::vector<Json> found;
    Collect(fJson["items"], "message", "", found);
    if (level.empty()) return found;
    std::vector<Json> atLevel;
    for (const Json& message : found) {
      if (message["level"] == level) atLevel.push_back(message);
    }
    return atLevel;
  }
  // Messages whose shown text holds this text.
  std::vector<Json> Saying(const std::string& text) const {
    std::vector<Json> found;
    for (const Json& message : Messages()) {
      if (message["text"].get<std::string>().find(text) != std::string::npos) found.push_back(message);
    }
    return found;
  }

 private:
  static void Collect(const Json& items, const std::string& type, const std::string& subtype, std::vector<Json>& out) {
    for (const Json& item : items) {
      if (item["type"] == "heading") {
        Collect(item["items"], type, subtype, out);
      } else if (item["type"] == type && (subtype.empty() || item["subtype"] == subtype)) {
        out.push_back(item);
      }
    }
  }
};

// The host's texts of its own notices (UAInpAdaptMsg, ParserMessage), as the program shows them.
constexpr const char* kNoVariablesNotice =
    "The active dataset has no variables, so no cases can be selected for this command.";
constexpr const char* kNoCasesNotice = "The active dataset has no cases, so there is nothing to validate.";
constexpr const char* kWeightIgnored =
    "this command does not weight cases; the weight setting is ignored while it runs";

class RunSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCommonArea();
    host::output::ResetDocument();
    NewDataset();
  }
  // Starts over with an empty active dataset.
  void NewDataset() {
    host::SetActiveDataset(nullptr);
    fpData = std::make_unique<host::Dataset>();
    host::SetActiveDataset(fpData.get());
  }
  void TearDown() override {
    host::SetProgressHook({});
    host::SetActiveDataset(nullptr);
    host::output::ResetDocument();
    ResetCommonArea();
  }
  static void ResetCommonArea() {
    CmnGlobal& common = *pvGetCmnGlobal();
    common.fStopFlag.store(0);
    common.fWeightVar = 0;
  }

  // Variables. Set the case count first: a variable's storage is sized to it when added.
  int AddNumeric(const std::string& name, const std::vector<double>& values, int measure = host::kScale,
                 host::AttributeList attributes = {}) {
    return test_support::AddNumericVariable(Data(), name, values, measure, std::move(attributes));
  }
  int AddString(const std::string& name, int width, const std::vector<std::string>& values) {
    return test_support::AddStringVariable(Data(), name, width, values);
  }

  // n cases: a unique id, two split groups of equal size (grp 1 and 2), a scale variable x, a
  // weight w, a numeric categorical c over {1, 2, 3}, a string categorical s over {"a", "b"}, and
  // a standard rule on x and a custom rule whose outcomes never report a violation.
  void MakeStandardData(int n) {
    Data().SetCaseCount(n);
    std::vector<double> id, grp, x, w, c, zero;
    std::vector<std::string> s;
    for (int k = 0; k < n; ++k) {
      id.push_back(k + 1);
      grp.push_back(k < n / 2 ? 1 : 2);
      x.push_back(10.0 + (k % 17));
      w.push_back(2);
      c.push_back(1 + k % 3);
      s.push_back(k % 2 == 0 ? "a" : "b");
      zero.push_back(0);
    }
    AddNumeric("id", id);
    fGrp = AddNumeric("grp", grp, host::kNominal);
    AddNumeric("x", x, host::kScale, {{"$VD.SRuleRef", {"Rule=$VD.SRule[1], OutcomeVar=o1"}}});
    fWeight = AddNumeric("w", w);
    AddNumeric("c", c, host::kNominal);
    AddString("s", 4, s);
    AddNumeric("o1", zero, host::kNominal, {{"$VD.RuleOutcomeVar", {"Yes"}}});
    AddNumeric("o2", zero, host::kNominal, {{"$VD.RuleOutcomeVar", {"Yes"}}});
    Data().fFileAttributes = {
        {"$VD.SRule",
         {"Label='Ten to thirty', Type=Numeric, Domain=Range, Minimum=10, Maximum=30, FlagUserMissing=No, "
          "FlagSystemMissing=Yes, FlagBlank=No"}},
        {"$VD.CRule", {"Label='x below w', Expression='x < w', OutcomeVar=o2"}}};
  }
  void SplitByGroup() { Data().fSplitVars = {fGrp}; }

  // Runs every command of the text as the program does, each in its own output section.
  void Run(const std::string& text) {
    std::vector<host::syntax::CommandText> commands;
    host::syntax::SyntaxError error;
    ASSERT_TRUE(host::syntax::SplitCommands(text, "test.vds", commands, error)) << error.fMessage;
    for (const host::syntax::CommandText& command : commands) RunCommand(command);
  }
  static void RunCommand(const host::syntax::CommandText& command) {
    host::output::BeginCommand(command.fText);
    host::syntax::SetCurrentCommand(command, "test.vds");
    VALIDATE(0);
  }

  // Every command's section of the output so far.
  static std::vector<Section> Sections() {
    std::ostringstream out;
    host::output::RenderJson(out);
    Json document = Json::parse(out.str());
    std::vector<Section> sections;
    for (Json& section : document["commands"]) sections.push_back({std::move(section)});
    return sections;
  }
  static Section Only() {
    std::vector<Section> sections = Sections();
    EXPECT_EQ(sections.size(), 1u);
    return sections.empty() ? Section{} : sections.front();
  }

  std::unique_ptr<host::Dataset> fpData;
  host::Dataset& Data() { return *fpData; }
  int fGrp = -1;
  int fWeight = -1;
};

// The split groups that the passes over the data start, in order: "pass 1 group 2" and so on,
// the last pass being the validation pass.
class PassRecorder {
 public:
  PassRecorder() {
    host::SetProgressHook([this](const host::ProgressEvent& event) {
      if (event.fKind != host::ProgressEvent::Kind::kSplit) return;
      fStarts.push_back(std::string(event.fLastPass ? "last" : "first") + " pass group " +
                        std::to_string(event.fSplitGroup));
    });
  }
  ~PassRecorder() { host::SetProgressHook({}); }
  PassRecorder(const PassRecorder&) = delete;
  PassRecorder& operator=(const PassRecorder&) = delete;

  std::vector<std::string> fStarts;
};

// Texts of the split values of each table, in output order: one entry per table.
std::vector<std::string> SplitOf(const std::vector<Json>& tables) {
  std::vector<std::string> splits;
  for (const Json& table : tables) {
    std::string text;
    for (const Json& value : table["split"])
      text += value["variable"].get<std::string>() + "=" + value["value"].get<std::string>();
    splits.push_back(text);
  }
  return splits;
}

// ---------------------------------------------------------------------------------------------
// The common area

TEST_F(RunSequenceTest, FailedParseRestoresCommonAreaAndWritesNoTables) {
  struct Case {
    const char* fWhy;
    const char* fCommand;
  };
  const Case cases[] = {
      {"a variable the dataset does not hold", "VALIDATEDATA VARIABLES=nosuch."},
      {"a subcommand the grammar does not know", "VALIDATEDATA VARIABLES=x /NOSUCH."},
      {"NONE with another keyword, found by the module", "VALIDATEDATA VARIABLES=x ID=id /IDCHECKS NONE DUPLICATE."},
      {"a custom rule the dataset does not hold, found while reading rules",
       "VALIDATEDATA VARIABLES=x CROSSVARRULES=7."},
      {"a SAVE name clash, the last subcommand applied",
       "VALIDATEDATA VARIABLES=x ID=id /SAVE EMPTYCASE(flag) INCOMPLETEID(FLAG)."},
  };
  MakeStandardData(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    host::output::ResetDocument();
    CmnGlobal& common = *pvGetCmnGlobal();
    common.fWeightVar = fWeight + 1;

    Run(c.fCommand);

    EXPECT_EQ(common.fWeightVar, fWeight + 1);
    const Section section = Only();
    EXPECT_TRUE(section.Tables().empty());
    EXPECT_EQ(section.Messages("error").size(), 1u) << section.fJson.dump(1);
    // The parse never got as far as switching the weight off.
    EXPECT_TRUE(section.Saying(kWeightIgnored).empty());
  }
}

// The program's exit status comes from this result, so a command that fails with a warning-level
// message only must still say it failed.
TEST_F(RunSequenceTest, ResultSaysWhetherTheCommandRanToItsEnd) {
  struct Case {
    const char* fWhy;
    const char* fCommand;
    int fCases;
    bool fStopped;
    int32_t fResult;
  };
  const Case cases[] = {
      {"a run that checks everything", "VALIDATEDATA VARIABLES=x c ID=id /SAVE EMPTYCASE.", 8, false, kValidateOk},
      {"a parse error", "VALIDATEDATA VARIABLES=nosuch.", 8, false, kValidateFailed},
      {"a rule index below 1: a warning, yet the command fails", "VALIDATEDATA VARIABLES=x CROSSVARRULES=0.", 8, false,
       kValidateFailed},
      {"a custom rule the dataset does not hold", "VALIDATEDATA VARIABLES=x CROSSVARRULES=7.", 8, false,
       kValidateFailed},
      {"no case to read: the pass cannot start", "VALIDATEDATA VARIABLES=x ID=id.", 0, false, kValidateFailed},
      {"the stop flag set before the run", "VALIDATEDATA VARIABLES=x.", 8, true, kValidateStopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    NewDataset();
    MakeStandardData(c.fCases);
    host::output::ResetDocument();
    pvGetCmnGlobal()->fStopFlag.store(c.fStopped ? 1 : 0);
    std::vector<host::syntax::CommandText> commands;
    host::syntax::SyntaxError error;
    ASSERT_TRUE(host::syntax::SplitCommands(c.fCommand, "test.vds", commands, error)) << error.fMessage;
    ASSERT_EQ(commands.size(), 1u);
    host::output::BeginCommand(commands[0].fText);
    host::syntax::SetCurrentCommand(commands[0], "test.vds");
    EXPECT_EQ(VALIDATE(0), c.fResult);
    pvGetCmnGlobal()->fStopFlag.store(0);
  }
}

TEST_F(RunSequenceTest, WeightIsSwitchedOffForEachCommandAndRestoredAfterIt) {
  MakeStandardData(8);
  CmnGlobal& common = *pvGetCmnGlobal();
  common.fWeightVar = fWeight + 1;
  // What the passes over the data see of the weight setting.
  std::vector<int> weightDuringPasses;
  host::SetProgressHook([&weightDuringPasses](const host::ProgressEvent& event) {
    if (event.fKind == host::ProgressEvent::Kind::kSplit) weightDuringPasses.push_back(pvGetCmnGlobal()->fWeightVar);
  });

  // Two commands: the second finds the weight in effect again, so it warns again.
  Run("VALIDATEDATA VARIABLES=x.\nVALIDATEDATA VARIABLES=c ID=id.");
  host::SetProgressHook({});
  // One pass for the first command, two for the second (duplicate identifiers), all unweighted.
  EXPECT_EQ(weightDuringPasses, (std::vector<int>{0, 0, 0}));

  EXPECT_EQ(common.fWeightVar, fWeight + 1);
  const std::vector<Section> sections = Sections();
  ASSERT_EQ(sections.size(), 2u);
  for (const Section& section : sections) {
    const std::vector<Json> warnings = section.Saying(kWeightIgnored);
    ASSERT_EQ(warnings.size(), 1u) << section.fJson.dump(1);
    EXPECT_EQ(warnings[0]["level"], "warning");
    EXPECT_TRUE(section.Messages("error").empty());
    EXPECT_FALSE(section.Tables("VariableChecks").empty());
  }
}

TEST_F(RunSequenceTest, NoWeightNoWarning) {
  MakeStandardData(8);
  Run("VALIDATEDATA VARIABLES=x.");
  EXPECT_TRUE(Only().Saying(kWeightIgnored).empty());
  EXPECT_EQ(pvGetCmnGlobal()->fWeightVar, 0);
}

// ---------------------------------------------------------------------------------------------
// Stopping

TEST_F(RunSequenceTest, StopFlagSetBeforeTheRunWritesNothing) {
  MakeStandardData(8);
  SplitByGroup();
  CmnGlobal& common = *pvGetCmnGlobal();
  common.fWeightVar = fWeight + 1;
  common.fStopFlag.store(1);

  Run("VALIDATEDATA VARIABLES=x c ID=id /SAVE EMPTYCASE.");

  const Section section = Only();
  EXPECT_TRUE(section.Tables().empty()) << section.fJson.dump(1);
  // A stopped command does not touch the weight, and says nothing about it.
  EXPECT_TRUE(section.Saying(kWeightIgnored).empty());
  EXPECT_EQ(common.fWeightVar, fWeight + 1);
  EXPECT_TRUE(section.fJson["savedVariables"].empty());
  EXPECT_EQ(Data().Find("EmptyCase"), -1);
}

TEST_F(RunSequenceTest, StopRaisedDuringAPassDropsThatSplitGroupsTables) {
  using Kind = host::ProgressEvent::Kind;
  struct Case {
    const char* fWhy;
    Kind fKind;       // the report at which the stop is raised,
    bool fLastPass;   // in the validation pass or in the duplicate-identifier pass,
    int fSplitGroup;  // in this split group
    std::vector<std::string> fSplitsWithTables;
  };
  // Each split group holds a few cases more than the readers' report step, so that a report
  // comes from inside a group.
  const Case cases[] = {
      {"as the validation pass starts the second group", Kind::kSplit, true, 2, {"grp=1"}},
      {"inside the second group of the validation pass", Kind::kPass, true, 2, {"grp=1"}},
      {"inside the first group of the validation pass", Kind::kPass, true, 1, {}},
      {"in the duplicate-identifier pass: the validation pass never starts", Kind::kSplit, false, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    host::output::ResetDocument();
    NewDataset();
    MakeStandardData(2 * static_cast<int>(host::kProgressStep + 5));
    SplitByGroup();
    host::SetProgressHook([&c](const host::ProgressEvent& event) {
      if (event.fKind == c.fKind && event.fLastPass == c.fLastPass && event.fSplitGroup == c.fSplitGroup) {
        pvGetCmnGlobal()->fStopFlag.store(1);
      }
    });

    Run("VALIDATEDATA VARIABLES=x c ID=id CROSSVARRULES=1 /SAVE EMPTYCASE.");
    host::SetProgressHook({});
    pvGetCmnGlobal()->fStopFlag.store(0);

    const Section section = Only();
    for (const char* subtype : {"VariableChecks", "IncompleteIdentifiers", "DuplicateIdentifiers", "CaseChecks",
                                "RuleDescriptions", "VariableSummary", "CrossVariableRules", "CaseReport"}) {
      EXPECT_EQ(SplitOf(section.Tables(subtype)), c.fSplitsWithTables) << subtype;
    }
    // Notes belong to the groups that were written, and no error is reported for a stop.
    for (const Json& message : section.Messages()) {
      ASSERT_TRUE(message.contains("split")) << message.dump();
      EXPECT_EQ(message["split"][0]["value"], "1") << message.dump();
    }
    EXPECT_TRUE(section.Messages("error").empty());
  }
}

TEST_F(RunSequenceTest, StopBetweenCommandsKeepsTheFirstCommandsTablesOnly) {
  MakeStandardData(8);
  SplitByGroup();
  std::vector<host::syntax::CommandText> commands;
  host::syntax::SyntaxError error;
  ASSERT_TRUE(host::syntax::SplitCommands("VALIDATEDATA VARIABLES=x ID=id.\nVALIDATEDATA VARIABLES=c ID=id.",
                                          "test.vds", commands, error));
  ASSERT_EQ(commands.size(), 2u);

  RunCommand(commands[0]);
  pvGetCmnGlobal()->fStopFlag.store(1);
  RunCommand(commands[1]);

  const std::vector<Section> sections = Sections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(SplitOf(sections[0].Tables("VariableChecks")), (std::vector<std::string>{"grp=1", "grp=2"}));
  EXPECT_EQ(SplitOf(sections[0].Tables("DuplicateIdentifiers")), (std::vector<std::string>{"grp=1", "grp=2"}));
  EXPECT_TRUE(sections[1].Tables().empty()) << sections[1].fJson.dump(1);
}

// ---------------------------------------------------------------------------------------------
// Datasets the run has to cope with

TEST_F(RunSequenceTest, DatasetWithoutColumnsGetsTheNoticeAndGoesOn) {
  Data().SetCaseCount(3);  // cases, but nothing to read in them
  Run("VALIDATEDATA.");
  const Section section = Only();
  const std::vector<Json> notices = section.Saying(kNoVariablesNotice);
  ASSERT_EQ(notices.size(), 1u) << section.fJson.dump(1);
  EXPECT_EQ(notices[0]["level"], "warning");
  EXPECT_TRUE(section.Messages("error").empty()) << section.fJson.dump(1);
  // The run went on past the notice: the pass read the cases and wrote its tables.
  EXPECT_EQ(section.Tables("CaseChecks").size(), 1u) << section.fJson.dump(1);
}

TEST_F(RunSequenceTest, DatasetWithoutCasesGetsTheNoCasesNotice) {
  MakeStandardData(0);
  Run("VALIDATEDATA VARIABLES=x ID=id.");
  const Section section = Only();
  EXPECT_EQ(section.Saying(kNoCasesNotice).size(), 1u) << section.fJson.dump(1);
  EXPECT_TRUE(section.Tables().empty());
  EXPECT_TRUE(section.Messages("error").empty());
}

// ---------------------------------------------------------------------------------------------
// Passes over the data

TEST_F(RunSequenceTest, DuplicatePassReadsEverySplitGroupTablesComeOncePerGroup) {
  // Split 1: ids 1 1 2 2 (two groups); split 2: ids 1 1 1 3 (one group, numbered after split 1's).
  Data().SetCaseCount(8);
  AddNumeric("id", {1, 1, 2, 2, 1, 1, 1, 3});
  fGrp = AddNumeric("grp", {1, 1, 1, 1, 2, 2, 2, 2}, host::kNominal);
  AddNumeric("x", {1, 2, 3, 4, 5, 6, 7, 8});
  SplitByGroup();

  PassRecorder passes;
  Run("VALIDATEDATA VARIABLES=x ID=id /SAVE DUPLICATEID.");
  EXPECT_EQ(passes.fStarts, (std::vector<std::string>{"first pass group 1", "first pass group 2", "last pass group 1",
                                                      "last pass group 2"}));

  const Section section = Only();
  const std::vector<std::string> bothSplits{"grp=1", "grp=2"};
  for (const char* subtype : {"VariableChecks", "IncompleteIdentifiers", "DuplicateIdentifiers", "CaseChecks"}) {
    EXPECT_EQ(SplitOf(section.Tables(subtype)), bothSplits) << subtype;
  }
  const std::vector<Json> duplicates = section.Tables("DuplicateIdentifiers");
  ASSERT_EQ(duplicates.size(), 2u);
  EXPECT_EQ(duplicates[0]["rows"].size(), 2u);
  ASSERT_EQ(duplicates[1]["rows"].size(), 1u);
  EXPECT_EQ(duplicates[1]["rows"][0]["labels"][0], "3");

  // The value labels were made between the passes: the first pass had read every split group.
  const int saved = Data().Find("DuplicateIDGroup");
  ASSERT_GE(saved, 0);
  const host::VariableInfo& info = Data().At(saved).fInfo;
  ASSERT_EQ(info.fNumLabels.size(), 4u);
  EXPECT_EQ(info.fNumLabels.back().first, 3.0);
  // The second pass wrote every case of both groups.
  EXPECT_EQ(Data().At(saved).fNumbers, (std::vector<double>{1, 1, 2, 2, 3, 3, 3, 0}));
}

TEST_F(RunSequenceTest, WithoutDuplicateCheckingThereIsOnePassAndNoDuplicateTable) {
  MakeStandardData(8);
  SplitByGroup();
  PassRecorder passes;
  Run("VALIDATEDATA VARIABLES=x ID=id /IDCHECKS INCOMPLETE.");
  EXPECT_EQ(passes.fStarts, (std::vector<std::string>{"last pass group 1", "last pass group 2"}));
  const Section section = Only();
  EXPECT_TRUE(section.Tables("DuplicateIdentifiers").empty());
  EXPECT_EQ(SplitOf(section.Tables("IncompleteIdentifiers")), (std::vector<std::string>{"grp=1", "grp=2"}));
}

// ---------------------------------------------------------------------------------------------
// Allocation

// Allocations made by one run of the command over a dataset of n cases (dataset building and
// rendering not counted).
class AllocationTest : public RunSequenceTest {
 protected:
  int64_t CountFor(int n, const std::string& command, bool split) {
    host::output::ResetDocument();
    NewDataset();
    MakeStandardData(n);
    if (split) SplitByGroup();
    std::vector<host::syntax::CommandText> commands;
    host::syntax::SyntaxError error;
    EXPECT_TRUE(host::syntax::SplitCommands(command, "test.vds", commands, error));
    if (commands.size() != 1) return -1;

    const int64_t before = gAllocations.load();
    RunCommand(commands[0]);
    const int64_t allocations = gAllocations.load() - before;

    const Section section = Only();
    EXPECT_TRUE(section.Messages("error").empty()) << section.fJson.dump(1);
    return allocations;
  }
};

TEST_F(AllocationTest, ValidationPassAllocatesNothingPerCase) {
  struct Case {
    const char* fWhy;
    const char* fCommand;
    bool fSplit;
  };
  // Commands that find nothing to report on this data: unique ids, no empty case, outcomes all
  // 0. Each test of a case and every rule is still made.
  const Case cases[] = {
      {"identifier, empty-case and rule checks",
       "VALIDATEDATA VARIABLES=x ID=id CROSSVARRULES=1 /VARCHECKS STATUS=OFF /IDCHECKS INCOMPLETE DUPLICATE "
       "/CASECHECKS REPORTEMPTY=YES SCOPE=ALLVARS /RULESUMMARIES BYVARIABLE BYRULE /CASEREPORT DISPLAY=YES "
       "/SAVE EMPTYCASE INCOMPLETEID DUPLICATEID RULEVIOLATIONS.",
       false},
      {"variable checks over categorical variables with a fixed set of categories",
       "VALIDATEDATA VARIABLES=c s /IDCHECKS NONE /CASECHECKS REPORTEMPTY=NO /RULESUMMARIES NONE.", false},
      {"variable checks over a scale variable, split groups", "VALIDATEDATA VARIABLES=x c /CASECHECKS REPORTEMPTY=NO.",
       true},
  };
  constexpr int kN = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    // Once before counting, so that what the host sets up on first use is not counted.
    CountFor(kN, c.fCommand, c.fSplit);
    const int64_t small = CountFor(kN, c.fCommand, c.fSplit);
    const int64_t large = CountFor(4 * kN, c.fCommand, c.fSplit);
    ASSERT_GT(small, 0);
    // The duplicate-identifier map is sized for the cases up front. A screening pass long enough
    // to hand its records over fills its blocks once: a few allocations more for four times the
    // cases. Anything per case would add thousands.
    EXPECT_LE(large - small, 16) << "allocations for " << kN << " cases: " << small << ", for " << 4 * kN
                                 << " cases: " << large;
    EXPECT_GE(large, small);
  }
}

}  // namespace

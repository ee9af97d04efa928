// The program's run through app::RunValidation: the progress reports of the data pass, and a stop
// raised in the middle of a split group (as Ctrl-C does) keeping the output consistent.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "host/data/CommonArea.h"
#include "host/data/Progress.h"
#include "tests/support/TempDir.h"

namespace {

// Two split groups, each a little larger than one progress step, so that a pass reports from
// inside either group. Every tenth x is empty: the empty-case table of each group has rows.
constexpr int kGroupCases = 66000;

class RunValidationTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string csv = "id,grp,x\n";
    csv.reserve(static_cast<std::size_t>(2 * kGroupCases) * 16);
    for (int row = 0; row < 2 * kGroupCases; ++row) {
      csv += std::to_string(row + 1) + "," + (row < kGroupCases ? "1" : "2") + ",";
      if (row % 10 != 0) csv += std::to_string(row % 7);
      csv += "\n";
    }
    fDir.Write("in/data.csv", csv);
    fDir.Write("in/datapackage.json", R"({"resources": [{"name": "two", "path": "data.csv", "splitBy": ["grp"],
        "schema": {"fields": [{"name": "id", "type": "integer"}, {"name": "grp", "type": "integer"},
                              {"name": "x", "type": "number"}]}}]})");
    fOptions.fDataPath = fDir.Path("in/datapackage.json");
    fOptions.fSyntaxText =
        "VALIDATEDATA VARIABLES=x /VARCHECKS STATUS=OFF /IDCHECKS NONE /CASECHECKS REPORTEMPTY=YES "
        "/SAVE EMPTYCASE.";
    fOptions.fJsonPath = fDir.Path("out.json");
    fOptions.fSaveDir = fDir.Path("saved");
    fOptions.fQuiet = true;
  }
  void TearDown() override {
    host::SetProgressHook({});
    pvGetCmnGlobal()->fStopFlag.store(0);
  }

  // The split values ("grp" = value) of the tables in the JSON output.
  std::set<std::string> TableSplits() const {
    std::ifstream in(fDir.Path("out.json"));
    const nlohmann::json document = nlohmann::json::parse(in);
    std::set<std::string> splits;
    for (const auto& item : document["commands"][0]["items"]) {
      if (item["type"] == "table") splits.insert(item["split"][0]["value"].get<std::string>());
    }
    return splits;
  }

  TempDir fDir;
  app::RunOptions fOptions;
};

TEST_F(RunValidationTest, PassReportsEachSplitGroupAndEveryStepOfCases) {
  std::vector<host::ProgressEvent> events;
  host::SetProgressHook([&events](const host::ProgressEvent& event) {
    if (event.fKind == host::ProgressEvent::Kind::kSplit || event.fKind == host::ProgressEvent::Kind::kPass) {
      events.push_back(event);
    }
  });
  ASSERT_EQ(app::RunValidation(fOptions), app::kExitOk);
  using Kind = host::ProgressEvent::Kind;
  struct Expected {
    Kind kind;
    int64_t cases;
    int group;
  };
  // One pass (no identifier checks): each group starts, then reports once, at 65536 cases.
  const Expected expected[] = {
      {Kind::kSplit, 0, 1}, {Kind::kPass, 65536, 1}, {Kind::kSplit, 0, 2}, {Kind::kPass, 65536, 2}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].fKind, expected[i].kind) << i;
    EXPECT_EQ(events[i].fCases, expected[i].cases) << i;
    EXPECT_EQ(events[i].fSplitGroup, expected[i].group) << i;
    EXPECT_EQ(events[i].fGroupCases, kGroupCases) << i;
    EXPECT_TRUE(events[i].fLastPass) << i;
  }
  EXPECT_EQ(TableSplits(), (std::set<std::string>{"1", "2"}));
  EXPECT_TRUE(std::filesystem::exists(fDir.Path("saved/datapackage.json")));
}

TEST_F(RunValidationTest, StopInTheSecondSplitGroupKeepsTheFirstAndSavesNothing) {
  host::SetProgressHook([](const host::ProgressEvent& event) {
    if (event.fKind == host::ProgressEvent::Kind::kPass && event.fLastPass && event.fSplitGroup == 2) {
      pvGetCmnGlobal()->fStopFlag.store(1);
    }
  });
  EXPECT_EQ(app::RunValidation(fOptions), app::kExitCommandFailed);
  EXPECT_EQ(TableSplits(), (std::set<std::string>{"1"}));
  EXPECT_FALSE(std::filesystem::exists(fDir.Path("saved")));
}

// A stop that comes before any command began leaves no failed command behind, yet the commands
// did not run: the JSON summary says so, as the exit status does.
TEST_F(RunValidationTest, StopBeforeTheFirstCommandFailsTheRunsSummary) {
  host::SetProgressHook([](const host::ProgressEvent& event) {
    if (event.fKind == host::ProgressEvent::Kind::kLoading) pvGetCmnGlobal()->fStopFlag.store(1);
  });
  EXPECT_EQ(app::RunValidation(fOptions), app::kExitCommandFailed);
  std::ifstream in(fDir.Path("out.json"));
  const nlohmann::json document = nlohmann::json::parse(in);
  EXPECT_TRUE(document["commands"].empty()) << document.dump(1);
  EXPECT_EQ(document["summary"]["status"], "failed");
}

// The exit status comes from each command's outcome, the reason always reaches standard error
// (--quiet or not), and a run that did not succeed saves nothing.
TEST(RunValidationExit, StatusMessageAndSaveFollowTheCommandsOutcome) {
  struct Case {
    const char* fWhy;
    const char* fSyntax;
    bool fJsonOntoData;  // --json names the data file
    int fExit;
    const char* fSaid;  // on standard error
    bool fSaved;
  };
  const Case cases[] = {
      {"every command ran", "VALIDATEDATA VARIABLES=x /SAVE EMPTYCASE.", false, app::kExitOk, "", true},
      {"a warning-level failure",
       "VALIDATEDATA VARIABLES=x /SAVE EMPTYCASE.\nVALIDATEDATA VARIABLES=x CROSSVARRULES=0.", false,
       app::kExitCommandFailed, "<command line>:2: warning: Invalid custom rule index 0", false},
      {"an error-level failure", "VALIDATEDATA VARIABLES=nosuch.", false, app::kExitCommandFailed,
       "<command line>:1: error: ", false},
      {"blank command text", " \n ", false, app::kExitUsage, "validatedata: the command text (-e) is empty", false},
      {"an output onto the data", "VALIDATEDATA VARIABLES=x.", true, app::kExitUsage,
       "the JSON output would overwrite this input file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    TempDir dir;
    const std::string data = dir.Write("in/data.csv", "id,x\n1,1\n2,\n3,3\n");
    app::RunOptions options;
    options.fDataPath = data;
    options.fSyntaxText = c.fSyntax;
    options.fJsonPath = c.fJsonOntoData ? data : dir.Path("out.json");
    options.fSaveDir = dir.Path("saved");
    options.fQuiet = true;
    testing::internal::CaptureStderr();
    const int status = app::RunValidation(options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.fExit) << said;
    EXPECT_NE(said.find(c.fSaid), std::string::npos) << said;
    EXPECT_EQ(std::filesystem::exists(dir.Path("saved")), c.fSaved) << said;
    EXPECT_EQ(dir.Read("in/data.csv"), "id,x\n1,1\n2,\n3,3\n");
  }
}

}  // namespace

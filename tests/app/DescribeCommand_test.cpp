// `describe`: the fields it proposes for each kind of column, what it makes of a file that is not
// UTF-8, and the inputs and packages it never replaces.
#include "app/DescribeCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "host/data/MCMissing.h"
#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

struct Described {
  int fExit = -1;
  std::string fOut;  // standard output: the descriptor, when printed
  std::string fErr;
};

// Runs describe with standard output and error caught.
Described Describe(app::DescribeOptions options) {
  options.fThreads = 1;
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
  Described described;
  described.fExit = app::RunDescribe(options);
  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);
  described.fOut = out.str();
  described.fErr = err.str();
  return described;
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> FilesUnder(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    const std::string relative = fs::relative(entry.path(), dir.Path()).string();
    files[relative] = entry.is_regular_file() ? dir.Read(relative) : "<folder>";
  }
  return files;
}

const json* Field(const json& package, const std::string& name) {
  for (const json& field : package["resources"][0]["schema"]["fields"]) {
    if (field["name"] == name) return &field;
  }
  return nullptr;
}

// Whole numbers, decimals, texts, ISO dates, and missing cells: empty or a default token.
const char* kCsv =
    "id,count,price,score,city,day\n"
    "1,2,1.5,4,Berlin,2026-01-05\n"
    "2,3,2.25,NA,K\xC3\xB6ln,2026-02-01\n"
    "3,2,,7,Paris,\n"
    "4,3,4,-9,Rome,2026-03-01\n"
    "5,2,5.5,,Oslo,2026-04-30\n"
    "6,2,1000,12,Lima,2026-05-01\n";

TEST(DescribeCommandTest, ProposesAFieldForEachKindOfColumn) {
  TempDir dir;
  app::DescribeOptions options;
  options.fDataPath = dir.Write("data.csv", kCsv);
  const Described described = Describe(options);
  ASSERT_EQ(described.fExit, app::kExitOk) << described.fErr;
  const json package = json::parse(described.fOut);
  EXPECT_EQ(package["resources"][0]["path"], "data.csv");
  EXPECT_FALSE(package["resources"][0].contains("encoding"));  // UTF-8 needs none
  EXPECT_EQ(package["resources"][0]["dialect"], (json{{"delimiter", ","}, {"header", true}}));

  struct Case {
    const char* fName;
    json fExpected;  // these keys with these values
    std::vector<const char*> fAbsent;
  };
  const Case cases[] = {
      {"id", {{"type", "integer"}, {"measure", "scale"}}, {"categories", "missingValues", "decimalChar"}},
      // Few whole values: proposed as categories, the measure left as the bare file reads it.
      {"count", {{"type", "integer"}, {"measure", "scale"}, {"categories", {2, 3}}}, {"missingValues"}},
      // An empty cell is missing by the schema's default.
      {"price", {{"type", "number"}, {"decimals", 2}}, {"categories", "decimalChar", "missingValues"}},
      // -9 is no default missing-value token: a value.
      {"score", {{"type", "integer"}, {"missingValues", {"", "NA"}}}, {"categories"}},
      {"city", {{"type", "string"}, {"measure", "nominal"}}, {"width", "decimals", "categories"}},
      {"day", {{"type", "date"}, {"measure", "nominal"}}, {"format"}},
  };
  for (const Case& c : cases) {
    const json* field = Field(package, c.fName);
    ASSERT_NE(field, nullptr) << c.fName;
    for (const auto& [key, value] : c.fExpected.items()) {
      EXPECT_EQ(field->contains(key) ? field->at(key) : json(), value) << c.fName << "." << key;
    }
    for (const char* key : c.fAbsent) EXPECT_FALSE(field->contains(key)) << c.fName << "." << key;
  }

  // Saved beside the file, the descriptor reads it as it is.
  dir.Write("datapackage.json", described.fOut);
  auto loaded = host::io::LoadDataPackage(dir.Path("datapackage.json"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Dataset& data = **loaded;
  ASSERT_EQ(data.ColumnCount(), 6);
  EXPECT_EQ(data.CaseCount(), 6);
  EXPECT_EQ(data.At(2).fNumbers[2], MCMV::gMissingValue);
  EXPECT_EQ(data.At(3).fNumbers[3], -9);
  EXPECT_EQ(data.At(4).Text(1), "K\xC3\xB6ln");
}

// A byte that is not UTF-8: refused with its place unless the file is read as Latin-1; then the
// printed descriptor says so, and the copy that --out writes is UTF-8.
TEST(DescribeCommandTest, AFileThatIsNotUtf8IsReadOnlyAsLatin1) {
  TempDir dir;
  const std::string latin1 = "id,city\n1,Berlin\n2,K\xF6ln\n";
  struct Case {
    const char* fEncoding;
    bool fOut;
    int fExit;
    const char* fErr;  // what standard error holds
  };
  const Case cases[] = {
      {"", false, app::kExitUsage, "data.csv:3:3: field 'city' at byte offset 20: byte 0xF6 is not UTF-8 text"},
      {"", true, app::kExitUsage, "byte 0xF6 is not UTF-8 text (give --encoding latin1 for a Latin-1 file)"},
      {"latin1", false, app::kExitOk, "the text was read as Latin-1"},
      {"latin1", true, app::kExitOk, "the text was read as Latin-1"},
  };
  for (const Case& c : cases) {
    TempDir work;
    app::DescribeOptions options;
    options.fDataPath = work.Write("data.csv", latin1);
    options.fCsv.fEncoding = c.fEncoding;
    if (c.fOut) options.fOutDir = work.Path("out/pkg");
    const Described described = Describe(options);
    const std::string what = std::string(c.fEncoding) + (c.fOut ? " --out" : "");
    EXPECT_EQ(described.fExit, c.fExit) << what << ": " << described.fErr;
    EXPECT_NE(described.fErr.find(c.fErr), std::string::npos) << what << ": " << described.fErr;
    EXPECT_EQ(work.Read("data.csv"), latin1) << what;
    if (c.fExit != app::kExitOk) {
      EXPECT_EQ(described.fOut, "") << what;
      EXPECT_FALSE(fs::exists(work.Path("out"))) << what;  // no folder of its own left behind
      continue;
    }
    if (!c.fOut) {
      EXPECT_EQ(json::parse(described.fOut)["resources"][0]["encoding"], "iso-8859-1") << what;
      continue;
    }
    EXPECT_EQ(work.Read("out/pkg/data.csv"), "id,city\n1,Berlin\n2,K\xC3\xB6ln\n") << what;
    const json package = json::parse(work.Read("out/pkg/datapackage.json"));
    EXPECT_FALSE(package["resources"][0].contains("encoding")) << what;
    auto loaded = host::io::LoadDataPackage(work.Path("out/pkg/datapackage.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    EXPECT_EQ((*loaded)->At(1).Text(1), "K\xC3\xB6ln") << what;
  }
}

// Nothing the user has is replaced: not the data file, not a package they may have edited (unless
// --force), and a description refused leaves every file as it was.
TEST(DescribeCommandTest, NeverReplacesAnInputOrAnEditedPackage) {
  struct Case {
    const char* fWhat;
    std::vector<std::pair<std::string, std::string>> fFiles;  // besides in/data.csv
    const char* fData;                                        // under the work folder
    const char* fOut;                                         // under the work folder
    bool fForce;
    const char* fErr;  // "" success
  };
  const std::string exists =
      " exists; describe replaces no package a user may have edited (give --force to replace it)";
  // clang-format off
  const Case cases[] = {
      {"the data file's own folder", {}, "in/data.csv", "in", false,
       "in/data.csv: --out would replace the data file; choose another folder"},
      {"the data file's own folder, forced", {}, "in/data.csv", "in/.", true,
       "--out would replace the data file; choose another folder"},
      {"an edited descriptor", {{"out/datapackage.json", "{}\n"}}, "in/data.csv", "out", false,
       "out/datapackage.json exists"},
      {"an edited YAML descriptor", {{"out/datapackage.yaml", "name: x\n"}}, "in/data.csv", "out", false,
       "out/datapackage.yaml exists"},
      {"a data file of the same name", {{"out/data.csv", "mine\n"}}, "in/data.csv", "out", false,
       "out/data.csv exists"},
      {"a data package given as the data", {{"in/datapackage.json", "{}\n"}}, "in/datapackage.json", "out", false,
       "in/datapackage.json: describe reads a bare CSV file, not a data package"},
      {"an edited descriptor, forced", {{"out/datapackage.json", "{}\n"}}, "in/data.csv", "out", true, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    TempDir work;
    work.Write("in/data.csv", kCsv);
    for (const auto& [name, contents] : c.fFiles) work.Write(name, contents);
    const std::map<std::string, std::string> before = FilesUnder(work);
    app::DescribeOptions options;
    options.fDataPath = work.Path(c.fData);
    options.fOutDir = work.Path(c.fOut);
    options.fForce = c.fForce;
    const Described described = Describe(options);
    EXPECT_EQ(work.Read("in/data.csv"), kCsv) << c.fWhat;
    if (*c.fErr != '\0') {
      EXPECT_EQ(described.fExit, app::kExitUsage) << c.fWhat;
      EXPECT_NE(described.fErr.find(c.fErr), std::string::npos) << c.fWhat << ": " << described.fErr;
      if (std::string(c.fErr).find(" exists") != std::string::npos) {
        EXPECT_NE(described.fErr.find(exists), std::string::npos) << c.fWhat << ": " << described.fErr;
      }
      EXPECT_EQ(FilesUnder(work), before) << c.fWhat;
      continue;
    }
    EXPECT_EQ(described.fExit, app::kExitOk) << c.fWhat << ": " << described.fErr;
    EXPECT_EQ(json::parse(work.Read("out/datapackage.json"))["resources"][0]["path"], "data.csv") << c.fWhat;
    EXPECT_EQ(work.Read("out/data.csv"), kCsv) << c.fWhat;
  }
}

}  // namespace

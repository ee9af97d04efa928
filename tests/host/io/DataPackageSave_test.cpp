/*
 * Checks that saving a dataset as a data package, meaning a CSV file plus datapackage.json, gives
 * files that load back as the same data, keep package metadata the loader does not model, and
 * leave the target folder untouched when a save fails or is stopped. Each test builds its input in
 * a TempDir, loads it with LoadDataset and saves it with WriteDataPackage. It then either parses
 * the saved JSON with nlohmann::json or reloads the output and compares columns through
 * ExpectSameVariable. Other cases check the writer's own rules: the exact text of numbers, file
 * permissions, and the status returned for an unwritable directory, an input file that would be
 * overwritten, or a stop request.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/data/MCMissing.h"
#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

// Compares one column's metadata field by field, tagging each failure with the variable name, then
// compares its values row by row.
void ExpectSameVariable(const host::Column& a, const host::Column& b) {
  const host::VariableInfo& x = a.fInfo;
  const host::VariableInfo& y = b.fInfo;
  EXPECT_EQ(x.fName, y.fName);
  EXPECT_EQ(x.fWidth, y.fWidth) << x.fName;
  EXPECT_EQ(x.fPrint.fType, y.fPrint.fType) << x.fName;
  EXPECT_EQ(x.fPrint.fDecimals, y.fPrint.fDecimals) << x.fName;
  EXPECT_EQ(x.fLabel, y.fLabel) << x.fName;
  EXPECT_EQ(x.fMeasure, y.fMeasure) << x.fName;
  EXPECT_EQ(x.fNumLabels, y.fNumLabels) << x.fName;
  EXPECT_EQ(x.fStrLabels, y.fStrLabels) << x.fName;
  EXPECT_EQ(x.fNumMissing, y.fNumMissing) << x.fName;
  EXPECT_EQ(x.fStrMissing, y.fStrMissing) << x.fName;
  EXPECT_EQ(x.fAttributes, y.fAttributes) << x.fName;
  // Bit for bit: the writer must give texts that read back as the same doubles.
  ASSERT_EQ(a.fNumbers.size(), b.fNumbers.size()) << x.fName;
  for (std::size_t i = 0; i < a.fNumbers.size(); ++i) {
    // Sign is checked on its own because EXPECT_EQ holds -0.0 and 0.0 equal, so a "-0" cell read
    // back as plain zero would otherwise pass.
    EXPECT_EQ(std::signbit(a.fNumbers[i]), std::signbit(b.fNumbers[i])) << x.fName << " row " << i;
    EXPECT_EQ(a.fNumbers[i], b.fNumbers[i]) << x.fName << " row " << i;
  }
  EXPECT_TRUE(a.fStrings == b.fStrings) << x.fName;
}

// The CSV holds cases a writer easily gets wrong: a quoted comma with doubled quotes, a value
// spanning two lines, negative zero, a value near the bottom of the double range, more digits than
// a double keeps, empty cells, fractional seconds and a time before 1970.
TEST(WriteDataPackage, SavedPackageReadsBackUnchanged) {
  TempDir dir;
  dir.Write("in/survey.csv",
            "id,grp,x,d,dt,s\n"
            "1,1,0.1,2020-01-01,2020-01-01T10:00:00Z,\"a, \"\"b\"\"\"\n"
            "2,1,-0,,2020-01-01T10:00:00.25Z,\"two\nlines\"\n"
            "3,2,1e-300,1900-03-01,,\n"
            "4,2,123456789.123456789,2020-02-29,1969-12-31T23:59:59Z,-9\n");
  // The schema adds a title, value labels, missing values, width and decimals, file and variable
  // attributes and a split variable; all of these must survive the save.
  dir.Write("in/datapackage.json", R"({"resources": [{"name": "survey", "path": "survey.csv",
      "attributes": {"$VD.SRule": ["Label='a', Type=Numeric", ""]},
      "splitBy": ["grp"],
      "schema": {"fields": [
        {"name": "id", "type": "integer", "title": "Identifier"},
        {"name": "grp", "type": "integer", "categories": [{"value": 1, "label": "one"}, {"value": 2, "label": "two"}]},
        {"name": "x", "type": "number", "missingValues": ["", "-99.5"], "width": 12, "decimals": 3},
        {"name": "d", "type": "date"},
        {"name": "dt", "type": "datetime"},
        {"name": "s", "type": "string", "missingValues": ["", "-9"],
         "attributes": {"$VD.RuleOutcomeVar": ["Yes"]}}]}}]})");
  auto loaded = host::io::LoadDataset(dir.Path("in"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  host::Dataset& data = **loaded;

  // A variable added by a procedure, as the module makes it.
  host::VariableInfo added;
  // This column exists only in memory, so its metadata can reach the reloaded package only through
  // what the writer produces.
  added.fName = "EmptyCase";
  added.fLabel = "Empty Case Indicator";
  added.fPrint = added.fWrite = {5, 8, 0};
  added.fMeasure = host::kNominal;
  added.fNumLabels = {{0, "Non-empty"}, {1, "Empty"}};
  added.fIsNew = true;
  const int index = data.AddVariable(added);
  // Four values, one for each of the four CSV rows, so the column length matches the case count.
  data.At(index).fNumbers = {0, 1, 0, 1};

  // A known umask makes the others_read check below predictable; it is restored straight after the
  // save so later tests see the old mask.
  const mode_t old_mask = ::umask(022);
  // Neither "out" nor "nested" exists yet, so the writer has to create both levels.
  const host::Status saved = host::io::WriteDataPackage(data, dir.Path("out/nested"));
  ::umask(old_mask);
  ASSERT_TRUE(saved.ok()) << saved.message();
  // Only the two files, no temporary left behind.
  int files = 0;
  // Counting every directory entry means any leftover temporary file pushes the count past 2.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path("out/nested"))) {
    ++files;
    EXPECT_TRUE(entry.path().filename() == "survey.csv" || entry.path().filename() == "datapackage.json")
        << entry.path();
  }
  EXPECT_EQ(files, 2);
  // Not the private mode of a temporary file: readable like any file the user creates.
  const auto permissions = std::filesystem::status(dir.Path("out/nested/datapackage.json")).permissions();
  EXPECT_NE(permissions & std::filesystem::perms::owner_read, std::filesystem::perms::none);
  EXPECT_NE(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);

  // The reload names the JSON file itself, whereas the first load at the top named the folder;
  // both forms are accepted.
  auto reloaded = host::io::LoadDataset(dir.Path("out/nested/datapackage.json"));
  ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
  const host::Dataset& again = **reloaded;
  ASSERT_EQ(again.ColumnCount(), data.ColumnCount());
  ASSERT_EQ(again.CaseCount(), data.CaseCount());
  // Columns are compared in order, which includes the added EmptyCase column at the end.
  for (int c = 0; c < data.ColumnCount(); ++c) ExpectSameVariable(data.At(c), again.At(c));
  EXPECT_EQ(again.fFileAttributes, data.fFileAttributes);
  EXPECT_EQ(again.fSplitVars, data.fSplitVars);
}

TEST(WriteDataPackage, ExtremeNumbersRoundTrip) {
  TempDir dir;
  host::Dataset data;
  data.SetCaseCount(6);
  host::VariableInfo info;
  info.fName = "v";
  // Two print decimals, yet the expected text below keeps every significant digit, so the print
  // format does not round what is written.
  info.fPrint = {5, 8, 2};
  const int index = data.AddVariable(info);
  data.At(index).fNumbers = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             0.1 + 0.2,
                             -1e-7,
                             1.0 / 3.0,
                             MCMV::gMissingValue};
  ASSERT_TRUE(host::io::WriteDataPackage(data, dir.Path()).ok());
  // Each number is written in the shortest text that reads back as the same double: for example
  // 0.1 + 0.2 becomes 0.30000000000000004 rather than 0.3. The missing value becomes a quoted
  // empty cell, and the file is named data.csv.
  EXPECT_EQ(dir.Read("data.csv"),
            "v\n1.7976931348623157e+308\n5e-324\n0.30000000000000004\n-1e-07\n0.3333333333333333\n\"\"\n");
  auto reloaded = host::io::LoadDataset(dir.Path());
  ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
  // Vector equality also demands that the missing value compares equal after the reload.
  EXPECT_EQ((*reloaded)->At(0).fNumbers, data.At(index).fNumbers);
}

TEST(WriteDataPackage, UnwritableDirectoryLeavesNothing) {
  TempDir dir;
  // "file" is a regular file, so the directory "file/sub" cannot be created below it.
  dir.Write("file", "x");
  host::Dataset data;
  const host::Status status = host::io::WriteDataPackage(data, dir.Path("file/sub"));
  EXPECT_EQ(status.code(), host::StatusCode::kIoError);
  // rfind at position 0 tests for a prefix only: the path and the phrase must come first, while
  // the system's reason after them may vary.
  EXPECT_EQ(status.message().rfind(dir.Path("file/sub") + ": cannot create the directory: ", 0), 0u)
      << status.message();
}

// Everything the program does not model survives a save of a loaded package: what the loader
// reads and the writer writes afresh is replaced, nothing else.
TEST(WriteDataPackage, CarriesOverWhatItDoesNotModel) {
  // Each field carries keys the program does not read, such as description, extra constraints,
  // custom "x-" keys and a type link, all of which must reappear unchanged.
  const std::string fields = R"([
      {"name": "id", "type": "integer", "description": "visit number",
       "constraints": {"required": true, "unique": true}, "x-source": "form A"},
      {"name": "s", "type": "string", "constraints": {"maxLength": 2, "pattern": "[a-z]+"}},
      {"name": "d", "type": "date", "format": "default", "rdfType": "http://schema.org/Date"}])";
  struct Case {
    const char* fWhy;
    std::string fSchemaFile;  // empty: the schema is inline
  };
  // The same schema is given once inline and once as the name of a separate file, and both must
  // come out the same way.
  const Case cases[] = {{"inline schema", ""}, {"schema in a file of its own", "schema.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    TempDir dir;
    const std::string schema = R"({"fields": )" + fields + R"(, "primaryKey": ["id"], "x-note": "kept"})";
    if (!c.fSchemaFile.empty()) dir.Write("in/" + c.fSchemaFile, schema);
    dir.Write("in/visits.csv", "id,s,d\n1,ab,2020-01-02\n2,c,\n");
    // This resource is not the one loaded, yet it must still be listed, unchanged, in the saved
    // package.
    dir.Write("in/other.csv", "q\n1\n");
    dir.Write("in/datapackage.json", R"({"name": "clinic", "title": "Clinic visits", "licenses": [{"name": "CC0-1.0"}],
        "x-custom": {"a": [1, 2]},
        "resources": [
          {"name": "readme", "path": "README.md", "format": "md"},
          {"name": "visits", "path": "visits.csv", "description": "one row per visit", "bytes": 30,
           "hash": "md5:0", "dialect": {"delimiter": ","}, "schema": )" +
                                         (c.fSchemaFile.empty() ? schema : "\"" + c.fSchemaFile + "\"") + R"(},
          {"name": "other", "path": "other.csv"}]})");
    auto loaded = host::io::LoadDataset(dir.Path("in"));
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    ASSERT_TRUE(host::io::WriteDataPackage(**loaded, dir.Path("out")).ok());

    const auto saved = nlohmann::json::parse(dir.Read("out/datapackage.json"));
    EXPECT_EQ(saved["name"], "clinic");
    EXPECT_EQ(saved["title"], "Clinic visits");
    EXPECT_EQ(saved["licenses"], nlohmann::json::parse(R"([{"name": "CC0-1.0"}])"));
    EXPECT_EQ(saved["x-custom"], nlohmann::json::parse(R"({"a": [1, 2]})"));
    // All three resources stay in their original order; only the loaded one is rewritten.
    ASSERT_EQ(saved["resources"].size(), 3u);
    EXPECT_EQ(saved["resources"][0],
              nlohmann::json::parse(R"({"name": "readme", "path": "README.md", "format": "md"})"));
    EXPECT_EQ(saved["resources"][2], nlohmann::json::parse(R"({"name": "other", "path": "other.csv"})"));
    const auto& resource = saved["resources"][1];
    EXPECT_EQ(resource["name"], "visits");
    EXPECT_EQ(resource["path"], "visits.csv");
    EXPECT_EQ(resource["description"], "one row per visit");
    // What described the file as it was read is gone: the new file has its own size and dialect.
    EXPECT_FALSE(resource.contains("bytes"));
    EXPECT_FALSE(resource.contains("hash"));
    EXPECT_FALSE(resource.contains("dialect"));
    const auto& written_schema = resource["schema"];
    // Even when the input schema was a file reference, the saved schema is an inline object.
    ASSERT_TRUE(written_schema.is_object()) << resource.dump(1);
    EXPECT_EQ(written_schema["primaryKey"], nlohmann::json::parse(R"(["id"])"));
    EXPECT_EQ(written_schema["x-note"], "kept");
    const auto& id = written_schema["fields"][0];
    EXPECT_EQ(id["description"], "visit number");
    EXPECT_EQ(id["x-source"], "form A");
    EXPECT_EQ(id["constraints"], nlohmann::json::parse(R"({"required": true, "unique": true})"));
    // The writer's maxLength replaces the loaded one; the pattern stays.
    EXPECT_EQ(written_schema["fields"][1]["constraints"],
              nlohmann::json::parse(R"({"pattern": "[a-z]+", "maxLength": 2})"));
    EXPECT_EQ(written_schema["fields"][2]["rdfType"], "http://schema.org/Date");
    // The date field's format is dropped because the writer's own date text needs none.
    EXPECT_FALSE(written_schema["fields"][2].contains("format"));
    // And the package still loads as the same data.
    auto reloaded = host::io::LoadDataset(dir.Path("out"));
    ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
    EXPECT_EQ((*reloaded)->CaseCount(), 2);
  }
}

// A package read with decimal commas, group chars, text around numbers or dates by a pattern is
// saved with plain numbers and ISO dates, and its fields say so: the saved package reads back as
// the same data.
TEST(WriteDataPackage, ValuesWrittenInAStyleAreSavedPlainly) {
  TempDir dir;
  // Semicolons separate the cells, the numbers use a decimal comma, group separators and currency
  // or percent text around them, and the dates follow a day.month.year pattern.
  dir.Write("in/data.csv", "eu;us;day\n1.234,5;$1,000;13.12.2026\n-0,25;7 %;1.1.1999\n");
  dir.Write("in/datapackage.json", R"({"resources": [{"name": "d", "path": "data.csv",
      "dialect": {"delimiter": ";"}, "schema": {"fields": [
        {"name": "eu", "type": "number", "decimalChar": ",", "groupChar": ".", "description": "kept"},
        {"name": "us", "type": "integer", "groupChar": ",", "bareNumber": false},
        {"name": "day", "type": "date", "format": "%d.%m.%Y"}]}}]})");
  auto loaded = host::io::LoadDataset(dir.Path("in"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  ASSERT_TRUE(host::io::WriteDataPackage(**loaded, dir.Path("out")).ok());
  const auto saved = nlohmann::json::parse(dir.Read("out/datapackage.json"));
  const auto& fields = saved["resources"][0]["schema"]["fields"];
  // None of the three fields may keep any style key, because the saved values are plain numbers
  // and ISO dates.
  for (const char* key : {"decimalChar", "groupChar", "bareNumber", "format"}) {
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(fields[c].contains(key)) << key << " " << c;
  }
  EXPECT_EQ(fields[0]["description"], "kept");
  auto reloaded = host::io::LoadDataset(dir.Path("out"));
  ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
  // Values read from the styled text must equal those read from the plain text the writer
  // produced.
  for (int c = 0; c < 3; ++c) ExpectSameVariable((*loaded)->At(c), (*reloaded)->At(c));
}

// Fields renamed for the syntax are saved under their new names, as the saved file's header
// says; the keys that name them follow, and so does a string field's format, which says what the
// values are. The saved package reads back as the same variables, keys and rules.
TEST(WriteDataPackage, RenamedFieldsTakeTheirKeysAndFormatsAlong) {
  TempDir dir;
  // The column names contain spaces, and the saved header shows each space replaced by an
  // underscore.
  dir.Write("in/data.csv", "Country Code,Year,e mail\nABW,1960,a@b.org\nAFG,1960,x\n");
  dir.Write("in/datapackage.yaml", R"(resources:
  - name: p
    path: data.csv
    schema:
      fields:
        - {name: Country Code, description: ISO 3166}
        - {name: Year, type: year, constraints: {unique: true}}
        - {name: e mail, format: email}
      primaryKey: [Country Code, Year]
      uniqueKeys: [[e mail]]
      foreignKeys:
        - {fields: Country Code, reference: {resource: "", fields: Country Code}}
        - {fields: [Year], reference: {resource: years, fields: [Country Code]}}
)");
  auto loaded = host::io::LoadDataset(dir.Path("in"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  ASSERT_TRUE(host::io::WriteDataPackage(**loaded, dir.Path("out")).ok());
  // Twenty-five characters is exactly the renamed header line including its newline.
  EXPECT_EQ(dir.Read("out/data.csv").substr(0, 25), "Country_Code,Year,e_mail\n");
  const auto schema = nlohmann::json::parse(dir.Read("out/datapackage.json"))["resources"][0]["schema"];
  EXPECT_EQ(schema["primaryKey"], nlohmann::json::parse(R"(["Country_Code", "Year"])"));
  EXPECT_EQ(schema["uniqueKeys"], nlohmann::json::parse(R"([["e_mail"]])"));
  // Another resource's fields keep their names.
  EXPECT_EQ(schema["foreignKeys"], nlohmann::json::parse(R"([
      {"fields": "Country_Code", "reference": {"resource": "", "fields": "Country_Code"}},
      {"fields": ["Year"], "reference": {"resource": "years", "fields": ["Country Code"]}}])"));
  EXPECT_EQ(schema["fields"][0]["description"], "ISO 3166");
  // The field's original name is kept as its title.
  EXPECT_EQ(schema["fields"][0]["title"], "Country Code");
  // A string field's format describes what its values are, so it stays, unlike the date pattern
  // dropped in the previous test.
  EXPECT_EQ(schema["fields"][2]["format"], "email");
  auto reloaded = host::io::LoadDataset(dir.Path("out"));
  ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
  EXPECT_EQ((*reloaded)->fPrimaryKey, (*loaded)->fPrimaryKey);
  EXPECT_EQ((*reloaded)->fUniqueKeys, (*loaded)->fUniqueKeys);
  EXPECT_EQ((*reloaded)->fFileAttributes, (*loaded)->fFileAttributes);
  for (int c = 0; c < 3; ++c) ExpectSameVariable((*loaded)->At(c), (*reloaded)->At(c));
}

TEST(WriteDataPackage, NeverReplacesAFileTheDatasetCameFrom) {
  struct Case {
    const char* fWhy;
    const char* fLoad;  // under the temporary folder
    const char* fSave;
  };
  // Each case reaches the loaded files by a different path: the same folder, the folder of a bare
  // CSV file, or a symbolic link, which must be resolved to be recognised.
  const Case cases[] = {
      {"a package saved into its own folder", "pkg", "pkg"},
      {"a bare CSV file saved into its folder", "bare/data.csv", "bare"},
      {"through a symbolic link to the folder", "pkg", "link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    TempDir dir;
    dir.Write("pkg/data.csv", "x\n1\n");
    dir.Write("pkg/datapackage.json",
              R"({"resources": [{"path": "data.csv", "schema": {"fields": [{"name": "x"}]}}]})");
    dir.Write("bare/data.csv", "x\n1\n");
    // Created in every case so the link case has a target; the other cases do not use it.
    std::filesystem::create_directory_symlink(dir.Path("pkg"), dir.Path("link"));
    auto loaded = host::io::LoadDataset(dir.Path(c.fLoad));
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    const std::string csv_before = dir.Read("pkg/data.csv");
    const std::string json_before = dir.Read("pkg/datapackage.json");
    const host::Status status = host::io::WriteDataPackage(**loaded, dir.Path(c.fSave));
    // The save is refused before writing, so both package files and the bare CSV keep their exact
    // bytes.
    EXPECT_EQ(status.code(), host::StatusCode::kInvalid);
    EXPECT_NE(status.message().find("would overwrite this input file"), std::string::npos) << status.message();
    EXPECT_EQ(dir.Read("pkg/data.csv"), csv_before);
    EXPECT_EQ(dir.Read("pkg/datapackage.json"), json_before);
    // Checked in every case, not only the bare-CSV one.
    EXPECT_EQ(dir.Read("bare/data.csv"), "x\n1\n");
  }
}

// A stop asked for at any point before the final renames leaves the folder as it was, with no
// temporary file in it.
TEST(WriteDataPackage, StopBeforeTheRenamesLeavesTheFolderAsItWas) {
  struct Case {
    const char* fWhy;
    int fStopAtLook;  // the stop request answers true from this look on
  };
  const Case cases[] = {{"while the data are written", 1}, {"just before the renames", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fWhy);
    TempDir dir;
    host::Dataset data;
    // With this many cases the stop request is consulted twice during the data write, and its
    // third call comes just before the renames.
    data.SetCaseCount(70000);  // two looks while the data are written
    host::VariableInfo info;
    info.fName = "v";
    data.AddVariable(info);
    // These existing files must keep their contents whichever point the stop comes at.
    dir.Write("out/data.csv", "old\n");
    dir.Write("out/datapackage.json", "{}\n");
    int looks = 0;
    bool before_commit = false;
    host::io::SaveOptions options;
    // Counts every call, and from call number fStopAtLook onward the answer is true.
    options.fStopRequested = [&] { return ++looks >= c.fStopAtLook; };
    options.fBeforeCommit = [&] { before_commit = true; };
    const host::Status status = host::io::WriteDataPackage(data, dir.Path("out"), options);
    EXPECT_EQ(status.code(), host::StatusCode::kStopped) << status.message();
    // fBeforeCommit runs only when the stop comes at the third look, so it is called after the
    // data are written and before that last look.
    EXPECT_EQ(before_commit, c.fStopAtLook == 3);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("out"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Sorting gives a stable order, and the exact match proves that no temporary file is left
    // beside the two originals.
    EXPECT_EQ(names, (std::vector<std::string>{"data.csv", "datapackage.json"}));
    EXPECT_EQ(dir.Read("out/data.csv"), "old\n");
    EXPECT_EQ(dir.Read("out/datapackage.json"), "{}\n");
  }
}

}  // namespace

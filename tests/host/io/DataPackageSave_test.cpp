#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "host/io/DataPackage.h"
#include "host/data/MCMissing.h"
#include "tests/support/TempDir.h"

namespace {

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
    EXPECT_EQ(std::signbit(a.fNumbers[i]), std::signbit(b.fNumbers[i])) << x.fName << " row " << i;
    EXPECT_EQ(a.fNumbers[i], b.fNumbers[i]) << x.fName << " row " << i;
  }
  EXPECT_TRUE(a.fStrings == b.fStrings) << x.fName;
}

TEST(WriteDataPackage, SavedPackageReadsBackUnchanged) {
  TempDir dir;
  dir.Write("in/survey.csv",
            "id,grp,x,d,dt,s\n"
            "1,1,0.1,2020-01-01,2020-01-01T10:00:00Z,\"a, \"\"b\"\"\"\n"
            "2,1,-0,,2020-01-01T10:00:00.25Z,\"two\nlines\"\n"
            "3,2,1e-300,1900-03-01,,\n"
            "4,2,123456789.123456789,2020-02-29,1969-12-31T23:59:59Z,-9\n");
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
  added.fName = "EmptyCase";
  added.fLabel = "Empty Case Indicator";
  added.fPrint = added.fWrite = {5, 8, 0};
  added.fMeasure = host::kNominal;
  added.fNumLabels = {{0, "Non-empty"}, {1, "Empty"}};
  added.fIsNew = true;
  const int index = data.AddVariable(added);
  data.At(index).fNumbers = {0, 1, 0, 1};

  const mode_t old_mask = ::umask(022);
  const host::Status saved = host::io::WriteDataPackage(data, dir.Path("out/nested"));
  ::umask(old_mask);
  ASSERT_TRUE(saved.ok()) << saved.message();
  // Only the two files, no temporary left behind.
  int files = 0;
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

  auto reloaded = host::io::LoadDataset(dir.Path("out/nested/datapackage.json"));
  ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
  const host::Dataset& again = **reloaded;
  ASSERT_EQ(again.ColumnCount(), data.ColumnCount());
  ASSERT_EQ(again.CaseCount(), data.CaseCount());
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
  info.fPrint = {5, 8, 2};
  const int index = data.AddVariable(info);
  data.At(index).fNumbers = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             0.1 + 0.2,
                             -1e-7,
                             1.0 / 3.0,
                             MCMV::gMissingValue};
  ASSERT_TRUE(host::io::WriteDataPackage(data, dir.Path()).ok());
  EXPECT_EQ(dir.Read("data.csv"),
            "v\n1.7976931348623157e+308\n5e-324\n0.30000000000000004\n-1e-07\n0.3333333333333333\n\"\"\n");
  auto reloaded = host::io::LoadDataset(dir.Path());
  ASSERT_TRUE(reloaded.ok()) << reloaded.status().message();
  EXPECT_EQ((*reloaded)->At(0).fNumbers, data.At(index).fNumbers);
}

TEST(WriteDataPackage, UnwritableDirectoryLeavesNothing) {
  TempDir dir;
  dir.Write("file", "x");
  host::Dataset data;
  const host::Status status = host::io::WriteDataPackage(data, dir.Path("file/sub"));
  EXPECT_EQ(status.code(), host::StatusCode::kIoError);
  EXPECT_EQ(status.message().rfind(dir.Path("file/sub") + ": cannot create the directory: ", 0), 0u)
      << status.message();
}

}  // namespace

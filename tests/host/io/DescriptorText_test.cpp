// The saved descriptor's text: laid out as JSON usually is, but a list of categories one per
// line, so that a variable with thousands of value labels takes a fraction of the room; and it
// reads back as what was written.
#include "host/io/DescriptorText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

using json = nlohmann::ordered_json;

TEST(DescriptorText, LayoutAsUsualButCategoriesOnALineEach) {
  struct Case {
    const char* fJson;
    const char* fText;
  };
  const Case cases[] = {
      {R"({"name": "p", "list": ["", "ä"], "empty": [], "none": {}, "n": 1.5})",
       "{\n  \"name\": \"p\",\n  \"list\": [\n    \"\",\n    \"ä\"\n  ],\n  \"empty\": [],\n  \"none\": {},\n"
       "  \"n\": 1.5\n}\n"},
      {R"({"categories": [{"value": 1, "label": "one"}, {"value": 2, "label": "two, \"2\""}]})",
       "{\n  \"categories\": [\n    {\"value\":1,\"label\":\"one\"},\n"
       "    {\"value\":2,\"label\":\"two, \\\"2\\\"\"}\n  ]\n}\n"},
      // An object that holds a list is no line of its own, nor is a list that mixes kinds.
      {R"([{"a": [1]}, {"b": 2}])", "[\n  {\n    \"a\": [\n      1\n    ]\n  },\n  {\n    \"b\": 2\n  }\n]\n"},
      {R"([{"b": 2}, 3])", "[\n  {\n    \"b\": 2\n  },\n  3\n]\n"},
  };
  for (const Case& c : cases) {
    const json value = json::parse(c.fJson);
    const std::string text = host::io::DescriptorText(value);
    EXPECT_EQ(text, c.fText) << c.fJson;
    EXPECT_EQ(json::parse(text), value) << c.fJson;
  }
}

// A duplicate-group variable of 5,000 groups, saved as a procedure makes it: its labels take a
// line each, unindented, and read back the same.
TEST(DescriptorText, ManyGroupLabelsTakeWellUnderHalfTheRoom) {
  TempDir dir;
  dir.Write("in/data.csv", "id\n1\n2\n");
  auto loaded = host::io::LoadDataset(dir.Path("in/data.csv"));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  host::Dataset& data = **loaded;
  host::VariableInfo groups;
  groups.fName = "DuplicateIDGroup";
  groups.fLabel = "Duplicate Identifiers Group";
  groups.fPrint = groups.fWrite = {host::kFormatNumeric, 8, 0};
  groups.fMeasure = host::kNominal;
  groups.fNumLabels.emplace_back(0, "Unique");
  for (int group = 1; group <= 5000; ++group) groups.fNumLabels.emplace_back(group, "Group " + std::to_string(group));
  groups.fAttributes.emplace_back("$VD.ComputedVar", host::AttributeArray{"Yes"});
  groups.fIsNew = true;
  data.At(data.AddVariable(groups)).fNumbers = {1, 1};
  ASSERT_TRUE(host::io::WriteDataPackage(data, dir.Path("out")).ok());

  const std::string text = dir.Read("out/datapackage.json");
  const json descriptor = json::parse(text);
  const std::string usual = descriptor.dump(2) + "\n";
  // About 37 bytes a label against some 100 laid out as usual.
  EXPECT_LT(text.size(), usual.size() * 2 / 5) << text.size() << " bytes, " << usual.size() << " as usual";
  EXPECT_NE(text.find("\n{\"value\":4321,\"label\":\"Group 4321\"},\n"), std::string::npos);

  auto again = host::io::LoadDataset(dir.Path("out"));
  ASSERT_TRUE(again.ok()) << again.status().message();
  const host::VariableInfo& read = (*again)->At(1).fInfo;
  EXPECT_EQ(read.fNumLabels, groups.fNumLabels);
  EXPECT_EQ(read.fAttributes, groups.fAttributes);
  EXPECT_EQ(read.fLabel, groups.fLabel);
}

}  // namespace

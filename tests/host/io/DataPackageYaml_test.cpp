// YAML descriptors as the JSON the loader reads: how scalars are typed, and the place a message
// gives for a YAML error.
#include <gtest/gtest.h>

#include <string>

#include "host/io/DataPackageFile.h"

namespace {

// YAML 1.2's core schema: quoted scalars are texts; plain ones are booleans, null, integers
// (decimal, 0o octal, 0x hexadecimal) or decimals only when written exactly so. YAML 1.1's
// yes/no/on/off, 010 as octal and 1:30 as sexagesimal are texts and numbers as 1.2 reads them.
TEST(YamlToJson, ScalarsAreTypedAsTheCoreSchemaTypesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"a: true", R"({"a":true})"},       {"a: False", R"({"a":false})"},
      {"a: 'true'", R"({"a":"true"})"},   {"a: yes", R"({"a":"yes"})"},
      {"a: ~", R"({"a":null})"},          {"a:", R"({"a":null})"},
      {"a: \"\"", R"({"a":""})"},         {"a: -12", R"({"a":-12})"},
      {"a: 010", R"({"a":10})"},          {"a: 0o10", R"({"a":8})"},
      {"a: 0x1F", R"({"a":31})"},         {"a: 1.5e3", R"({"a":1500.0})"},
      {"a: .5", R"({"a":0.5})"},          {"a: 1:30", R"({"a":"1:30"})"},
      {"a: .inf", R"({"a":".inf"})"},     {"a: 12345678901234567890123", R"({"a":1.2345678901234568e+22})"},
      {"a: !!str 12", R"({"a":"12"})"},   {"a: [NA, \"\", 1]", R"({"a":["NA","",1]})"},
      {"b: 1\na: 2", R"({"b":1,"a":2})"},  // in the order written
  };
  for (const auto& [yaml, json] : cases) {
    auto converted = host::io::YamlToJson(yaml, "d.yaml");
    ASSERT_TRUE(converted.ok()) << yaml << ": " << converted.status().message();
    EXPECT_EQ(converted->dump(), json) << yaml;
  }
}

TEST(YamlToJson, MappingsAndAliasesThatJsonCannotHold) {
  const std::pair<const char*, const char*> cases[] = {
      {"? [a]\n: 1\n", "d.yaml:1:3: a key must be a text"},
      {"a: 1\nb: 2\na: 3\n", "d.yaml:3:1: the key 'a' is given twice"},
      {"a: &x [1, *x]\n", "d.yaml:1:11: an alias stands inside the value it names"},
      {"a: [1, 2\n", "d.yaml:2:1: malformed YAML: end of sequence flow not found"},
  };
  for (const auto& [yaml, message] : cases) {
    auto converted = host::io::YamlToJson(yaml, "d.yaml");
    ASSERT_FALSE(converted.ok()) << yaml;
    EXPECT_EQ(converted.status().message(), message) << yaml;
  }
}

// A mapping of many keys takes time in proportion to them (the parser's own document model took
// 21 s for 200,000).
TEST(YamlToJson, ManyKeysInOneMapping) {
  std::string yaml = "x:\n";
  for (int k = 0; k < 200000; ++k) yaml += "  k" + std::to_string(k) + ": v\n";
  auto converted = host::io::YamlToJson(yaml, "d.yaml");
  ASSERT_TRUE(converted.ok()) << converted.status().message();
  EXPECT_EQ((*converted)["x"].size(), 200000u);
  EXPECT_EQ((*converted)["x"]["k199999"].get<std::string>(), "v");
}

}  // namespace

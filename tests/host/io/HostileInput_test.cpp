// Inputs built to hurt: nesting deep enough to overflow a recursive parser, a symbolic link out
// of the package, thousands of columns, a line of nothing but delimiters, one huge text among
// short ones, and input that can be read only once. Each gives a clear message or the right
// table, in time and memory in proportion to its size.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/io/CsvReader.h"
#include "host/io/CsvTable.h"
#include "host/io/DataPackage.h"
#include "tests/support/TempDir.h"

namespace {

std::string Replace(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

const char kFields[] = R"([{"name": "a", "type": "integer"}, {"name": "s", "type": "string"}])";
const char kData[] = "a,s\n1,x\n2,y\n";

std::string Package(const std::string& extra) {
  return R"({"resources": [{"path": "data.csv", )" + extra + R"("schema": {"fields": )" + kFields + "}}]}";
}

// A descriptor nested `depth` levels deep in an unknown property ("x"), the package itself
// counting as the first level.
std::string Nested(int depth, const std::string& inner = "0") {
  return Package(R"("x": )" + std::string(static_cast<std::size_t>(depth - 3), '[') + inner +
                 std::string(static_cast<std::size_t>(depth - 3), ']') + ", ");
}

struct DescriptorCase {
  const char* fName;
  std::string fDescriptor;
  std::string fError;                      // "" loads
  const char* fFile = "datapackage.json";  // or datapackage.yaml
};

// Aliases that repeat the one before them ten times: 10^depth values from a few lines.
std::string AliasBomb(int depth) {
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int level = 1; level <= depth; ++level) {
    text += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
    for (int k = 0; k < 10; ++k) text += (k == 0 ? "*a" : ", *a") + std::to_string(level - 1);
    text += "]\n";
  }
  return text;
}

class DescriptorDepth : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorDepth, IsBoundedWithAMessage) {
  TempDir dir;
  dir.Write("data.csv", kData);
  const std::string path = dir.Write(GetParam().fFile, GetParam().fDescriptor);
  auto loaded = host::io::LoadDataPackage(path);
  if (GetParam().fError.empty()) {
    EXPECT_TRUE(loaded.ok()) << loaded.status().message();
  } else {
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.status().message(), Replace(GetParam().fError, dir.Path()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptorDepth,
    ::testing::Values(
        DescriptorCase{"at_the_limit", Nested(256), ""},
        DescriptorCase{"one_beyond", Nested(257),
                       "{dir}/datapackage.json:1:295: nested more than 256 levels deep (the most this program reads)"},
        // Was a stack overflow.
        DescriptorCase{"three_hundred_thousand", Nested(300000),
                       "{dir}/datapackage.json:1:295: nested more than 256 levels deep (the most this program reads)"},
        DescriptorCase{"objects_count_too",
                       Package(R"("x": )" +
                               [] {
                                 std::string text;
                                 for (int i = 0; i < 300; ++i) text += R"({"k": )";
                                 return text + "0" + std::string(300, '}') + ", ";
                               }()),
                       "{dir}/datapackage.json:1:1560: nested more than 256 levels deep (the most this program reads)"},
        // Brackets inside texts, escaped quotes among them, are no nesting.
        DescriptorCase{"brackets_in_texts", Package(R"("x": ")" + std::string(1000, '[') + R"(\"[[[", )"), ""},
        // Malformed: the parser's message, not the depth's.
        DescriptorCase{"unbalanced_closers", std::string(1000, ']'),
                       "{dir}/datapackage.json:1:1: malformed JSON: syntax error while parsing value - unexpected "
                       "']'; expected '[', '{', or a literal"},
        // YAML: the same levels, flow or block, and no more values than the file's size allows.
        DescriptorCase{"yaml_at_the_limit", Nested(256), "", "datapackage.yaml"},
        DescriptorCase{"yaml_one_beyond", Nested(257),
                       "{dir}/datapackage.yaml:1:295: nested more than 256 levels deep (the most this program reads)",
                       "datapackage.yaml"},
        DescriptorCase{"yaml_three_hundred_thousand", Nested(300000),
                       "{dir}/datapackage.yaml:1:295: nested more than 256 levels deep (the most this program reads)",
                       "datapackage.yaml"},
        DescriptorCase{"yaml_block_lists",
                       [] {
                         std::string text;
                         for (int i = 0; i < 300; ++i) text += "- ";
                         return text + "0";
                       }(),
                       "{dir}/datapackage.yaml:1:513: nested more than 256 levels deep (the most this program reads)",
                       "datapackage.yaml"},
        DescriptorCase{"yaml_aliases", AliasBomb(8),
                       "{dir}/datapackage.yaml:4:15: its aliases repeat more than the file holds four times over (the "
                       "most this program copies)",
                       "datapackage.yaml"},
        DescriptorCase{"yaml_not_utf8", "name: caf\xE9\nresources: []\n",
                       "{dir}/datapackage.yaml:1:10: byte 0xE9 is not UTF-8 text (a descriptor is UTF-8)",
                       "datapackage.yaml"},
        DescriptorCase{"yaml_malformed", "resources:\n  - path: [data.csv\n",
                       "{dir}/datapackage.yaml:3:1: malformed YAML: end of sequence flow not found",
                       "datapackage.yaml"}),
    [](const auto& info) { return std::string(info.param.fName); });

// A resource or schema that leaves the package folder through a symbolic link is refused; a
// link that stays inside is followed.
struct LinkCase {
  const char* fName;
  const char* fLinkName;    // made in the package folder
  const char* fLinkTarget;  // relative to the test's folder
  std::string fDescriptor;
  std::string fError;
};

class PackageLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PackageLinks, StayInsideThePackage) {
  TempDir dir;
  dir.Write("outside/data.csv", kData);
  dir.Write("outside/schema.json", std::string(R"({"fields": )") + kFields + "}");
  dir.Write("pkg/inside/data.csv", kData);
  dir.Write("pkg/datapackage.json", GetParam().fDescriptor);
  std::filesystem::create_symlink(dir.Path(GetParam().fLinkTarget),
                                  dir.Path(std::string("pkg/") + GetParam().fLinkName));
  auto loaded = host::io::LoadDataPackage(dir.Path("pkg/datapackage.json"));
  if (GetParam().fError.empty()) {
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    EXPECT_EQ((*loaded)->CaseCount(), 2);
  } else {
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.status().message(), Replace(GetParam().fError, std::filesystem::canonical(dir.Path()).string()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackageLinks,
    ::testing::Values(
        LinkCase{"file_link_out", "data.csv", "outside/data.csv", Package(""),
                 "{dir}/pkg/datapackage.json: resource '(unnamed)': 'data.csv' leads outside the package folder (to "
                 "'{dir}/outside/data.csv') through a symbolic link"},
        LinkCase{"folder_link_out", "sub", "outside",
                 R"({"resources": [{"path": "sub/data.csv", "schema": {"fields": )" + std::string(kFields) + "}}]}",
                 "{dir}/pkg/datapackage.json: resource '(unnamed)': 'sub/data.csv' leads outside the package folder "
                 "(to '{dir}/outside/data.csv') through a symbolic link"},
        LinkCase{"schema_link_out", "schema.json", "outside/schema.json",
                 R"({"resources": [{"path": "inside/data.csv", "schema": "schema.json"}]})",
                 "{dir}/pkg/datapackage.json: resource '(unnamed)': 'schema.json' leads outside the package folder "
                 "(to '{dir}/outside/schema.json') through a symbolic link"},
        LinkCase{"link_inside", "data.csv", "pkg/inside/data.csv", Package(""), ""}),
    [](const auto& info) { return std::string(info.param.fName); });

// Wide files: the duplicate-name check and its renaming take one look per name (100,000 columns
// took 24 s).
TEST(WideHeader, DuplicateNameAmongManyColumns) {
  TempDir dir;
  std::string header;
  for (int c = 0; c < 100000; ++c) header += "v" + std::to_string(c) + ",";
  header += "V17\n";
  host::io::LoadReport report;
  auto csv = host::io::LoadCsv(dir.Write("wide.csv", header + std::string(100000, ',') + "\n"), {}, &report);
  ASSERT_TRUE(csv.ok()) << csv.status().message();
  EXPECT_EQ((*csv)->At(100000).fInfo.fName, "V17_2");
  EXPECT_EQ(report.fRenamings.size(), 1u);

  std::string fields;
  for (int c = 0; c < 100000; ++c) fields += R"({"name": "v)" + std::to_string(c) + R"("}, )";
  fields += R"({"name": "v99999"})";
  dir.Write("data.csv", "v0\n1\n");
  auto package = host::io::LoadDataPackage(dir.Write(
      "datapackage.json", R"({"resources": [{"path": "data.csv", "schema": {"fields": [)" + fields + "]}}]}"));
  ASSERT_FALSE(package.ok());
  EXPECT_EQ(package.status().message(),
            dir.Path() + "/datapackage.json: field 'v99999': duplicate field name: field 100000 has it too");
}

// A record stops at the first field too many (with --strict; else at the most fields a record
// may have, its fields past the header's counted, not kept); a record longer than the limit stops
// at the limit.
struct LimitCase {
  const char* fName;
  std::string (*fText)();       // made when the test runs: some are megabytes
  int fMaxFields;               // 0: the default
  std::size_t fMaxRecordBytes;  // 0: the default
  std::string fError;
  bool fStrict = false;
};

class CsvLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CsvLimits, RefuseWithTheLimit) {
  TempDir dir;
  host::io::TableSpec spec;
  spec.fPath = dir.Write("data.csv", GetParam().fText());
  spec.fCsv.fBufferSize = 1024;
  if (GetParam().fMaxFields > 0) spec.fCsv.fMaxFields = GetParam().fMaxFields;
  if (GetParam().fMaxRecordBytes > 0) spec.fCsv.fMaxRecordBytes = GetParam().fMaxRecordBytes;
  spec.fStrict = GetParam().fStrict;
  auto loaded = host::io::ReadCsvTable(spec);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.status().message(), Replace(GetParam().fError, dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvLimits,
    ::testing::Values(
        // 20 MB of delimiters took 1.6 GB before it was refused.
        LimitCase{"delimiters_after_the_header", [] { return "a,b\n1,2\n" + std::string(20 << 20, ',') + "\n"; }, 0, 0,
                  "{dir}/data.csv:3:3: row has more than 2 fields, expected 2", /*fStrict=*/true},
        LimitCase{"delimiters_after_the_header_read_on",
                  [] { return "a,b\n1,2\n" + std::string(20 << 20, ',') + "\n"; }, 0, 0,
                  "{dir}/data.csv:3:1000001: row has more than 1000000 fields (the most this program reads)"},
        LimitCase{"quoted_field_too_many", [] { return std::string("a,b\n1,2,\"x\"\n"); }, 0, 0,
                  "{dir}/data.csv:2:5: row has more than 2 fields, expected 2", /*fStrict=*/true},
        LimitCase{"header_beyond_the_field_limit", [] { return std::string(5000, ',') + "\n"; }, 1000, 0,
                  "{dir}/data.csv:1:1001: row has more than 1000 fields (the most this program reads)"},
        LimitCase{"record_beyond_the_length_limit", [] { return "a\n\"" + std::string(10000, 'x') + "\"\n"; }, 0, 4096,
                  "{dir}/data.csv:2: a record longer than 4096 bytes (the longest this program reads)"}),
    [](const auto& info) { return std::string(info.param.fName); });

// Strings are kept without padding: one long note among many short values costs its own bytes,
// not its length once per row (100,000 values took 3.1 GB). The width stays the longest value's.
TEST(StringStorage, OneLongTextAmongShortOnes) {
  TempDir dir;
  std::string text = "id,note\n";
  for (int i = 0; i < 100000; ++i) text += std::to_string(i) + ",n" + std::to_string(i % 10) + "  \n";
  const std::string note(32000, 'z');
  text += "100000," + note + "\n";
  auto loaded = host::io::LoadCsv(dir.Write("notes.csv", text));
  ASSERT_TRUE(loaded.ok()) << loaded.status().message();
  const host::Column& column = (*loaded)->At(1);
  EXPECT_EQ(column.fInfo.fWidth, 32000);
  EXPECT_EQ(column.fInfo.fPrint.fWidth, 32000);
  EXPECT_EQ(column.Text(7), "n7");  // trailing blanks go, as they did when padded
  EXPECT_EQ(column.Text(100000), note);
  EXPECT_EQ((*loaded)->CaseCount(), 100001);
}

// Input that can be read only once (a pipe, standard input) is read once: the rows a second
// pass needs (a column that turns to text late) come from a copy, not from the empty pipe.
TEST(OnceReadInput, PipeGivesTheSameTableAsTheFile) {
  TempDir dir;
  std::string text = "id,code\n";
  for (int i = 0; i < 3000; ++i) text += std::to_string(i) + "," + std::to_string(i * 7) + "\n";
  text += "3000,X-1\n";
  const std::string file = dir.Write("data.csv", text);
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  auto piped = host::io::LoadDataset(fifo);
  writer.join();
  auto direct = host::io::LoadDataset(file);
  ASSERT_TRUE(piped.ok()) << piped.status().message();
  ASSERT_TRUE(direct.ok()) << direct.status().message();
  ASSERT_EQ((*piped)->CaseCount(), 3001);
  EXPECT_TRUE((*piped)->At(1).fStrings == (*direct)->At(1).fStrings);
  EXPECT_EQ((*piped)->At(1).Text(0), "0");
  EXPECT_EQ((*piped)->At(1).Text(2999), "20993");
  EXPECT_EQ((*piped)->fName, "pipe");
}

TEST(OnceReadInput, MessagesNameThePipeNotItsCopy) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "a,b\n1,2\n3\n"; });
  host::io::LoadOptions strict;
  strict.fStrict = true;
  auto piped = host::io::LoadDataset(fifo, strict);
  writer.join();
  ASSERT_FALSE(piped.ok());
  EXPECT_EQ(piped.status().message(), fifo + ":3:2: row has 1 fields, expected 2");
}

}  // namespace

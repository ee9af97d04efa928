// Fuzz target: reads arbitrary bytes as a bare CSV file three times, in one piece, in parts taken
// by the threads of an executor and in row groups of a few cases, and checks that the reads agree: the same
// message, or the same table cell for cell. The first byte picks the delimiter, the read buffer's
// size and the row group's, so that records also cross buffer refills, and the dialect a data
// package may give (blanks after delimiters skipped, '#' comment lines, a single quote as the
// quote character); the decimal mark and a header one short are found from the bytes as for a
// bare file. Built by tests/fuzz/CMakeLists.txt; run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/Executor.h"
#include "host/io/CsvDialect.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/CsvTable.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_csv: the two reads differ: %s\n", what);
  std::abort();
}

bool SameNumber(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr char kDelimiters[] = {',', ';', '\t', '|'};
  host::io::TableSpec whole;
  whole.fCsv.fDelimiter = kDelimiters[data[0] % 4];
  whole.fCsv.fBufferSize = std::size_t{16} << (data[0] / 4 % 8);  // 16 bytes to 2 KiB
  whole.fCsv.fSkipInitialSpace = (data[0] & 0x20) != 0;
  whole.fCsv.fComment = (data[0] & 0x40) != 0 ? '#' : '\0';
  whole.fCsv.fQuote = (data[0] & 0x80) != 0 ? '\'' : '"';
  whole.fCsv.fPartMinBytes = int64_t{1} << 40;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  whole.fPath = fuzz::WriteFile("data.csv", text);
  // The decimal mark as a bare file's first lines give it (so decimal commas are read too).
  whole.fInferredDecimalComma = host::io::DetectDecimalComma(text, true, whole.fCsv.fDelimiter);
  whole.fHeaderOneShort = host::io::HeaderOneShort(text, true, whole.fCsv.fDelimiter);
  host::io::TableSpec halves = whole;
  halves.fCsv.fPartMinBytes = 1;
  // In halves, or in parts of 16 to 1024 bytes that the threads take in turn.
  halves.fCsv.fPartBytes = size % 3 == 0 ? int64_t{1} << 40 : int64_t{16} << (size % 7);
  static host::Executor executor(2);
  halves.fpExecutor = &executor;

  // Read whole in one piece; in parts, held as row groups; streamed in row groups, first read in
  // two parts.
  const int32_t group_cases = 1 + data[0] % 5;
  auto expected = host::io::ReadCsvTable(whole);
  auto actual = host::io::ReadCsvTable(halves, nullptr, group_cases);
  auto groups = host::io::OpenCsvTableInRowGroups(halves, group_cases);
  Check(expected.ok() == actual.ok() && expected.ok() == groups.ok(), "one failed, another did not");
  if (!expected.ok()) {
    for (const auto* other : {&actual, &groups}) {
      if (other->status().message() == expected.status().message()) continue;
      std::fprintf(stderr, "fuzz_csv: one piece: %s\nfuzz_csv: in chunks: %s\n", expected.status().message().c_str(),
                   other->status().message().c_str());
      Check(false, other == &actual ? "messages of the chunks" : "messages of the row groups");
    }
    return 0;
  }
  const host::Dataset& e = **expected;
  host::Dataset& a = **actual;
  host::Dataset& g = **groups;
  Check(e.CaseCount() == a.CaseCount() && e.ColumnCount() == a.ColumnCount(), "shape of the halves");
  Check(e.CaseCount() == g.CaseCount() && e.ColumnCount() == g.ColumnCount(), "shape of the row groups");
  for (int c = 0; c < e.ColumnCount(); ++c) {
    const host::Column& ec = e.At(c);
    const host::Column& ac = a.At(c);
    const host::Column& gc = g.At(c);
    Check(ec.fInfo.fName == ac.fInfo.fName && ec.fInfo.fWidth == ac.fInfo.fWidth, "variable of the halves");
    Check(ec.fInfo.fName == gc.fInfo.fName && ec.fInfo.fWidth == gc.fInfo.fWidth, "variable of the row groups");
    Check(ec.fInfo.fPrint.fWidth == gc.fInfo.fPrint.fWidth && ec.fInfo.fPrint.fDecimals == gc.fInfo.fPrint.fDecimals,
          "format of the row groups");
  }
  host::DatasetScan g_scan(g, {});
  host::DatasetScan a_scan(a, {});
  for (int32_t row = 0; row < e.CaseCount(); ++row) {
    g_scan.Seek(row);
    a_scan.Seek(row);
    Check(g.WindowBegin() <= row && row < g.WindowEnd(), "row group");
    Check(a.WindowBegin() <= row && row < a.WindowEnd(), "row group in memory");
    const auto cell = static_cast<std::size_t>(row - g.WindowBegin());
    const auto held = static_cast<std::size_t>(row - a.WindowBegin());
    for (int c = 0; c < e.ColumnCount(); ++c) {
      const host::Column& ec = e.At(c);
      if (ec.fInfo.fWidth == 0) {
        Check(SameNumber(ec.fNumbers[static_cast<std::size_t>(row)], a.At(c).fNumbers[held]), "number of the halves");
        Check(SameNumber(ec.fNumbers[static_cast<std::size_t>(row)], g.At(c).fNumbers[cell]),
              "number of the row groups");
      } else {
        Check(ec.Text(row) == a.At(c).Text(static_cast<int32_t>(held)), "text of the halves");
        Check(ec.Text(row) == g.At(c).Text(static_cast<int32_t>(cell)), "text of the row groups");
      }
    }
  }
  return 0;
}

// Fuzz target: reads arbitrary bytes as a bare CSV file twice, in one piece and in two halves on
// two threads, and checks that both reads agree: the same message, or the same table cell for
// cell. The first byte picks the delimiter and the read buffer's size, so that records also
// cross buffer refills. Built by tests/fuzz/CMakeLists.txt; run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
  whole.fCsv.fTwoPartMinBytes = int64_t{1} << 40;
  whole.fPath =
      fuzz::WriteFile("data.csv", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  host::io::TableSpec halves = whole;
  halves.fCsv.fTwoPartMinBytes = 1;

  auto expected = host::io::ReadCsvTable(whole);
  auto actual = host::io::ReadCsvTable(halves);
  Check(expected.ok() == actual.ok(), "one failed, the other did not");
  if (!expected.ok()) {
    Check(expected.status().message() == actual.status().message(), "messages");
    return 0;
  }
  const host::Dataset& e = **expected;
  const host::Dataset& a = **actual;
  Check(e.CaseCount() == a.CaseCount() && e.ColumnCount() == a.ColumnCount(), "shape");
  for (int c = 0; c < e.ColumnCount(); ++c) {
    const host::Column& ec = e.At(c);
    const host::Column& ac = a.At(c);
    Check(ec.fInfo.fName == ac.fInfo.fName && ec.fInfo.fWidth == ac.fInfo.fWidth, "variable");
    for (int32_t row = 0; row < e.CaseCount(); ++row) {
      if (ec.fInfo.fWidth == 0) {
        Check(SameNumber(ec.fNumbers[static_cast<std::size_t>(row)], ac.fNumbers[static_cast<std::size_t>(row)]),
              "number");
      } else {
        Check(ec.Text(row) == ac.Text(row), "text");
      }
    }
  }
  return 0;
}

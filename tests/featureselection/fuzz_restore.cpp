// Fuzz target: restores arbitrary bytes as a saved state (first byte even: binary form, odd:
// document form) and, when the restore succeeds, uses the object in every way a caller may.
// Built by fuzz/CMakeLists.txt with clang's libFuzzer; run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "featureselection/FSFactory.h"
#include "featureselection/FSSettings.h"
#include "featureselection/IFSAlgorithm.h"
#include "host/data/MCMissing.h"
#include "host/data/MCRecord.h"

namespace {

class Rows : public MCCommon::RecordIterator {
 public:
  bool HasMore() override { return fNext < kCount; }
  const MCCommon::Record* Next() override {
    if (fNext >= kCount) {
      return nullptr;
    }
    for (int field = 0; field < kFields; ++field) {
      int k = fNext * kFields + field;
      fFields[field] = k % 7 == 0 ? MCMV::gMissingValue : (k * 37) % 11 - 1.5 * (field % 2);
    }
    ++fNext;
    fRecord = MCCommon::Record(fFields, kFields);
    return &fRecord;
  }

 private:
  static constexpr int kCount = 20;
  static constexpr int kFields = 6;
  int fNext = 0;
  double fFields[kFields] = {};
  MCCommon::Record fRecord;
};

void Exercise(IFSAlgorithm& algorithm) {
  std::ostringstream sink;
  algorithm.SaveBinary(sink);
  algorithm.SaveDocument(sink);
  algorithm.Display(sink);
  algorithm.WriteOutputAll(sink);
  for (int criterion = -1; criterion <= FSSettings::kNumberOfCriteria; ++criterion) {
    algorithm.WriteOutputOne(sink, criterion, criterion % 3);
    std::vector<int32_t> indices;
    std::vector<FSPredSort> records;
    algorithm.GetBest(criterion, criterion % 4, indices, records);
    algorithm.GetSortRecords(criterion);
    algorithm.GetRanks(criterion);
    FSCriterionValues values;
    for (int32_t predictor = -1; predictor < 4; ++predictor) {
      algorithm.GetCriterionValues(criterion, predictor, values);
    }
  }
  int32_t category = 0;
  int32_t count = 0;
  double weighted = 0;
  algorithm.GetTargetCategoryAt(0, category, count, weighted);
  algorithm.ComputeAndRank(2);
  algorithm.WriteOutputAll(sink);
  // More data on top of the restored state, then the screening path.
  Rows more;
  algorithm.RunAll(more, -1, true, 0);
  algorithm.WriteOutputAll(sink);
  Rows screening;
  std::vector<int32_t> deleted;
  std::vector<std::vector<int32_t>> reasons;
  algorithm.CheckForDeletion(screening, deleted, reasons, -1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Every refused input writes its message; keep the fuzzer's output readable.
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  bool binary = (data[0] & 1) == 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  FSFactory factory(in, binary);
  auto algorithm = factory.TakeAlgorithm();
  if (algorithm != nullptr) {
    Exercise(*algorithm);
  }
  return 0;
}

// Writes valid saved states, in both forms, as the seed corpus of the restore fuzz target: one
// file per state, its first byte 0 for the binary form and 1 for the document form.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "featureselection/FSFactory.h"
#include "featureselection/FSSettings.h"
#include "host/data/MCMissing.h"
#include "host/data/MCRecord.h"
#include "tests/featureselection/fs_test_support.h"

namespace {

using Rows = fs_test::VectorRecordIterator;

// Deterministic, so the seeds come out the same on every run. A cell whose running index k is a
// multiple of 9 is missing. Odd fields get 0.25 times the row added, so they vary down the rows:
// with 4 fields, row 1 field 1 has k = 5, and (155 % 5) + 0.25 gives 0.25.
std::vector<std::vector<double>> Data(int fields, int count) {
  std::vector<std::vector<double>> rows;
  for (int r = 0; r < count; ++r) {
    std::vector<double> row;
    for (int f = 0; f < fields; ++f) {
      int k = r * fields + f;
      row.push_back(k % 9 == 0 ? MCMV::gMissingValue : (k * 31) % 5 + (f % 2) * 0.25 * r);
    }
    rows.push_back(row);
  }
  return rows;
}

bool Write(const std::string& directory, const std::string& name, const IFSAlgorithm& algorithm) {
  std::ostringstream binary;
  // The marker byte goes ahead of the saved bytes. 0 is even and 1 is odd, which is how the
  // restore target picks the binary or the document form.
  binary.put('\0');
  algorithm.SaveBinary(binary);
  std::ostringstream document;
  document.put('\1');
  algorithm.SaveDocument(document);
  // Each state goes into a pair of files, the .bin holding the binary form and the .xml the
  // document form.
  std::ofstream(directory + "/" + name + ".bin", std::ios::binary) << binary.str();
  std::ofstream(directory + "/" + name + ".xml", std::ios::binary) << document.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count prints the usage and exits with status 2.
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds DIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[1];
  {
    // Each block writes one seed after taking a different path: screening only, RunAll under three
    // different settings, and last a state that was never given data.
    FSSettings settings({true, false, true, false}, true);
    settings.SetMinStandardDeviation(0.5);
    auto algorithm = FSFactory(&settings).TakeAlgorithm();
    Rows rows(Data(4, 30));
    std::vector<int32_t> deleted;
    std::vector<std::vector<int32_t>> reasons;
    // The deleted list and the reasons are thrown away; only the state the algorithm keeps
    // afterwards is written.
    algorithm->CheckForDeletion(rows, deleted, reasons, -1);
    Write(directory, "screened", *algorithm);
  }
  {
    FSSettings settings({true, false, true}, true);
    auto algorithm = FSFactory(&settings).TakeAlgorithm();
    Rows rows(Data(4, 40));
    algorithm->RunAll(rows, -1, true, 0);
    Write(directory, "ranked_mixed", *algorithm);
  }
  {
    FSSettings settings(3, false, false);
    settings.SetFrequencyWeightPosition(1);
    auto algorithm = FSFactory(&settings).TakeAlgorithm();
    Rows rows(Data(5, 25));
    algorithm->RunAll(rows, -1, true, 2);
    Write(directory, "ranked_continuous", *algorithm);
  }
  {
    FSSettings settings(2, true, false);
    auto algorithm = FSFactory(&settings).TakeAlgorithm();
    Rows rows(Data(3, 25));
    algorithm->RunAll(rows, -1, false, 0);
    Write(directory, "ranked_categorical", *algorithm);
  }
  {
    FSSettings settings;
    auto algorithm = FSFactory(&settings).TakeAlgorithm();
    Write(directory, "empty", *algorithm);
  }
  return 0;
}

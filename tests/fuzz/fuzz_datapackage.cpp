// Fuzz target: loads arbitrary bytes as a datapackage.json and as a datapackage.yaml beside a
// small fixed data file (and a schema file the descriptor may name), so that every property of
// the descriptor is tried in both forms (JSON is YAML too). Each load must end with a dataset or
// a message. Built by tests/fuzz/CMakeLists.txt; run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/io/DataPackage.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool kFixtures = [] {
    fuzz::WriteFile("data.csv", "id,name,score,when\n1,ann,2.5,2024-01-02\n2,bob,,2024-02-03\n2,\"c,d\",7,\n");
    fuzz::WriteFile("schema.json", R"({"fields":[{"name":"id","type":"integer"},{"name":"name","type":"string"},)"
                                   R"({"name":"score","type":"number"},{"name":"when","type":"date"}]})");
    return true;
  }();
  (void)kFixtures;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"datapackage.json", "datapackage.yaml"}) {
    auto loaded = host::io::LoadDataPackage(fuzz::WriteFile(name, bytes));
    (void)loaded;
  }
  return 0;
}

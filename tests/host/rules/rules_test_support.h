#pragma once
// Small in-memory datasets for the rule tests: numeric, date and string columns built from
// literal values, with user-missing codes and value labels where a test needs them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"

namespace host::rules::testing {

inline constexpr double kSysmis = MCMV::gMissingValue;

class DatasetBuilder {
 public:
  explicit DatasetBuilder(int cases) : fpData(std::make_unique<host::Dataset>()) { fpData->SetCaseCount(cases); }

  host::VariableInfo& Numeric(const std::string& name, const std::vector<double>& values) {
    host::VariableInfo info;
    info.fName = name;
    const int index = fpData->AddVariable(info);
    fpData->At(index).fNumbers.assign(values.begin(), values.end());
    return fpData->At(index).fInfo;
  }
  // Dates as "yyyy-mm-dd" day numbers since 1970 (kept as seconds, as the loader keeps them).
  host::VariableInfo& Date(const std::string& name, const std::vector<double>& days) {
    host::VariableInfo& info = Numeric(name, days);
    info.fPrint.fType = 20;
    host::NumberBuffer& values = fpData->At(fpData->Find(name)).fNumbers;
    for (double& v : values) {
      if (v != kSysmis) v *= 86400.0;
    }
    return info;
  }
  host::VariableInfo& String(const std::string& name, const std::vector<std::string>& values) {
    std::size_t width = 1;
    for (const std::string& v : values) width = std::max(width, v.size());
    host::VariableInfo info;
    info.fName = name;
    info.fWidth = static_cast<int>(width);
    info.fPrint.fType = 1;
    const int index = fpData->AddVariable(info);
    host::StringColumn& cells = fpData->At(index).fStrings;
    cells.Clear();
    for (const std::string& value : values) cells.Append(value);
    cells.AppendBlanks(fpData->CaseCount() - cells.Size());
    return fpData->At(index).fInfo;
  }
  host::Dataset& Data() { return *fpData; }
  std::unique_ptr<host::Dataset> Release() { return std::move(fpData); }

 private:
  std::unique_ptr<host::Dataset> fpData;
};

}  // namespace host::rules::testing

#pragma once
// Variables for test datasets: a numeric or string column with the formats a data package gives
// it and the values filled in. Set the dataset's case count first: a column is sized to it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/data/Dataset.h"

namespace test_support {

inline int AddNumericVariable(host::Dataset& data, const std::string& name, const std::vector<double>& values,
                              int measure = host::kScale, host::AttributeList attributes = {}) {
  host::VariableInfo info;
  info.fName = name;
  info.fPrint = {host::kFormatNumeric, 8, 0};
  info.fWrite = info.fPrint;
  info.fMeasure = measure;
  info.fAttributes = std::move(attributes);
  const int index = data.AddVariable(std::move(info));
  for (std::size_t k = 0; k < values.size(); ++k) data.At(index).fNumbers[k] = values[k];
  return index;
}

// A nominal string variable; the values are blank-padded to the width.
inline int AddStringVariable(host::Dataset& data, const std::string& name, int width,
                             const std::vector<std::string>& values = {}) {
  host::VariableInfo info;
  info.fName = name;
  info.fWidth = width;
  info.fPrint = {host::kFormatString, width, 0};
  info.fWrite = info.fPrint;
  info.fMeasure = host::kNominal;
  const int index = data.AddVariable(std::move(info));
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::string cell = values[k];
    cell.resize(static_cast<std::size_t>(width), ' ');
    std::copy(cell.begin(), cell.end(), data.At(index).fChars.begin() + static_cast<std::ptrdiff_t>(k) * width);
  }
  return index;
}

}  // namespace test_support

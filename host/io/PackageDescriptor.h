#pragma once
// The data package descriptor of a dataset: the one writer of a Table Schema, used by `--save`
// (a package beside the saved CSV) and by `describe` (a package proposed for a bare CSV file), so
// that what one writes the other's reader reads the same way.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/data/Dataset.h"

namespace host::io {

enum class FieldType { kNumber, kInteger, kDate, kDateTime, kTime, kString };

const char* FieldTypeName(FieldType type);

// The Table Schema type of each column: the one that holds every value exactly. Whether the
// numbers are whole (days) is read window by window; empty when `stop_requested` (may be empty)
// said so meanwhile, which a streamed dataset asks now and then.
std::vector<FieldType> FieldTypes(host::Dataset& dataset, const std::function<bool()>& stop_requested = {});

// A value of a numeric column as a CSV cell and a descriptor writes it: dates and times in ISO
// 8601, numbers in their shortest exact form.
std::string FieldCellText(FieldType type, double value);

// What a descriptor says of a column of a bare CSV file beyond what its variable holds: how the
// file wrote it and what is proposed for it. Every member's empty value says nothing.
struct FieldReading {
  std::string fName;    // the field's name when it is not the variable's (the header's own)
  std::string fType;    // a text column's `date`, `datetime` or `time`
  std::string fFormat;  // with fType: the pattern its values are written in
  char fDecimalChar = '\0';
  char fGroupChar = '\0';
  // Values proposed as categories (a column with no value labels), and why.
  std::vector<double> fProposedCategories;
  std::string fDescription;
  // The texts the file wrote for a missing value in this column, "" aside.
  std::vector<std::string> fMissingTexts;
};

struct DescriptorOptions {
  std::string fPath;                    // the data file, relative to the descriptor
  std::vector<FieldType> fTypes;        // per column (FieldTypes)
  std::string fEncoding;                // the file's encoding; "" writes none (UTF-8)
  char fDelimiter = '\0';               // the dialect's delimiter; '\0' writes no dialect (a comma)
  std::vector<FieldReading> fReadings;  // per column, or none
};

// The descriptor of a package of one resource, `dataset` held in the file `options.fPath`.
nlohmann::ordered_json DescriptorFor(const host::Dataset& dataset, const DescriptorOptions& options);

}  // namespace host::io

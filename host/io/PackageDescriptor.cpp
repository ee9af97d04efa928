#include "host/io/PackageDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "host/data/CivilTime.h"
#include "host/data/MCMissing.h"
#include "host/io/CsvValues.h"

namespace host::io {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

json ValueJson(FieldType type, double value) {
  if (type == FieldType::kNumber || type == FieldType::kInteger) {
    if (IsExactInteger(value)) return static_cast<int64_t>(value);
    return value;
  }
  return FieldCellText(type, value);
}

json Categories(const host::VariableInfo& info, FieldType type, const FieldReading& reading) {
  json categories = json::array();
  if (type == FieldType::kString) {
    for (const auto& [value, label] : info.fStrLabels) categories.push_back({{"value", value}, {"label", label}});
  } else {
    for (const auto& [value, label] : info.fNumLabels) {
      categories.push_back({{"value", ValueJson(type, value)}, {"label", label}});
    }
  }
  // A proposal stands only where the variable has no value labels of its own.
  if (categories.empty()) {
    for (double value : reading.fProposedCategories) categories.push_back(ValueJson(type, value));
  }
  return categories;
}

// "" and the texts the file wrote for a missing value, in the order it listed them, then the
// user-missing codes not among them. A text column's token must be listed too: read back without
// it, a missing cell of the bare file would be a value of the package.
json MissingValues(const host::VariableInfo& info, FieldType type, const FieldReading& reading) {
  std::vector<std::string> texts = reading.fMissingTexts;
  const auto add = [&texts](const std::string& text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  };
  for (double code : info.fNumMissing) add(FieldCellText(type, code));
  for (const std::string& code : info.fStrMissing) add(code);
  if (texts.empty()) return json();
  json missing = json::array({""});
  for (const std::string& text : texts) missing.push_back(text);
  return missing;
}

json FieldJson(const host::Column& column, FieldType type, const FieldReading& reading) {
  const host::VariableInfo& info = column.fInfo;
  const bool numeric = type == FieldType::kNumber || type == FieldType::kInteger;
  json field;
  field["name"] = reading.fName.empty() ? info.fName : reading.fName;
  field["type"] = reading.fType.empty() ? FieldTypeName(type) : reading.fType;
  if (!reading.fFormat.empty()) field["format"] = reading.fFormat;
  // A field named as the header names the column is renamed on loading, the header its label:
  // a title would say it twice.
  const bool own_name = reading.fName.empty() || reading.fName == info.fName;
  if (own_name && !info.fLabel.empty()) field["title"] = info.fLabel;
  if (!reading.fDescription.empty()) field["description"] = reading.fDescription;
  field["measure"] = info.fMeasure == host::kNominal   ? "nominal"
                     : info.fMeasure == host::kOrdinal ? "ordinal"
                                                       : "scale";
  if (numeric && reading.fDecimalChar != '\0' && type == FieldType::kNumber) {
    field["decimalChar"] = std::string(1, reading.fDecimalChar);
  }
  if (numeric && reading.fGroupChar != '\0') field["groupChar"] = std::string(1, reading.fGroupChar);
  // A string's width is not written as a maxLength constraint: that would become a rule of the
  // package. Read back, the width is that of the longest value.
  if (numeric) {
    field["width"] = info.fPrint.fWidth;
    field["decimals"] = info.fPrint.fDecimals;
  }
  if (json categories = Categories(info, type, reading); !categories.empty()) field["categories"] = categories;
  if (json missing = MissingValues(info, type, reading); !missing.is_null()) field["missingValues"] = missing;
  if (!info.fAttributes.empty()) {
    json attributes = json::object();
    for (const auto& [name, values] : info.fAttributes) attributes[name] = values;
    field["attributes"] = attributes;
  }
  return field;
}

// A resource name as the standard has them: lower-case letters, digits, '-' and '_'.
std::string ResourceName(const std::string& file_name) {
  std::string name;
  for (char c : fs::path(file_name).stem().string()) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name.push_back(std::isalnum(static_cast<unsigned char>(lower)) || lower == '-' || lower == '_' ? lower : '-');
  }
  return name.empty() ? "data" : name;
}

}  // namespace

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::kNumber: return "number";
    case FieldType::kInteger: return "integer";
    case FieldType::kDate: return "date";
    case FieldType::kDateTime: return "datetime";
    case FieldType::kTime: return "time";
    case FieldType::kString: return "string";
  }
  return "string";
}

std::vector<FieldType> FieldTypes(host::Dataset& dataset, const std::function<bool()>& stop_requested) {
  struct Values {
    bool fWholeDays = true;
    bool fIntegers = true;
  };
  std::vector<Values> values(static_cast<std::size_t>(dataset.ColumnCount()));
  host::DatasetScan scan(dataset, {});
  for (int32_t first = 0; first < dataset.CaseCount(); first = dataset.WindowEnd()) {
    // A streamed dataset is read once more for this: worth a look at the stop request.
    if (dataset.IsStreamed() && stop_requested && stop_requested()) return {};
    if (!scan.Seek(first)) break;  // the caller reports the read error
    for (int c = 0; c < dataset.ColumnCount(); ++c) {
      const host::Column& column = dataset.At(c);
      if (column.fInfo.fWidth > 0) continue;
      Values& seen = values[static_cast<std::size_t>(c)];
      for (double v : column.fNumbers) {
        if (v == MCMV::gMissingValue) continue;
        seen.fWholeDays = seen.fWholeDays && std::fmod(v, 86400.0) == 0.0;
        seen.fIntegers = seen.fIntegers && IsExactInteger(v);
      }
    }
  }
  std::vector<FieldType> types;
  for (int c = 0; c < dataset.ColumnCount(); ++c) {
    const host::VariableInfo& info = dataset.At(c).fInfo;
    const Values& seen = values[static_cast<std::size_t>(c)];
    if (info.fWidth > 0) {
      types.push_back(FieldType::kString);
      continue;
    }
    switch (host::TimeClassOf(info.fPrint.fType)) {
      case host::TimeClass::kDate: types.push_back(seen.fWholeDays ? FieldType::kDate : FieldType::kDateTime); continue;
      case host::TimeClass::kDateTime: types.push_back(FieldType::kDateTime); continue;
      case host::TimeClass::kTime: types.push_back(FieldType::kTime); continue;
      case host::TimeClass::kNone: break;
    }
    types.push_back(info.fPrint.fDecimals == 0 && seen.fIntegers ? FieldType::kInteger : FieldType::kNumber);
  }
  return types;
}

std::string FieldCellText(FieldType type, double value) {
  switch (type) {
    case FieldType::kDate: return DateText(value);
    case FieldType::kDateTime: return DateTimeText(value);
    case FieldType::kTime: return TimeText(value);
    default: return NumberText(value);
  }
}

json DescriptorFor(const host::Dataset& dataset, const DescriptorOptions& options) {
  // 1. The fields, each with what the file's reading adds to its variable.
  const FieldReading none;
  json fields = json::array();
  for (int c = 0; c < dataset.ColumnCount(); ++c) {
    const auto at = static_cast<std::size_t>(c);
    fields.push_back(
        FieldJson(dataset.At(c), options.fTypes[at], at < options.fReadings.size() ? options.fReadings[at] : none));
  }

  // 2. The resource: its file, how that is written, and what the dataset says of its cases.
  const std::string name = ResourceName(options.fPath);
  json resource;
  resource["name"] = name;
  resource["type"] = "table";
  resource["path"] = options.fPath;
  resource["format"] = "csv";
  resource["mediatype"] = "text/csv";
  if (!options.fEncoding.empty()) resource["encoding"] = options.fEncoding;
  if (options.fDelimiter != '\0') {
    resource["dialect"] = {{"delimiter", std::string(1, options.fDelimiter)}, {"header", true}};
  }
  resource["schema"] = {{"fields", fields}, {"missingValues", json::array({""})}};
  if (!dataset.fFileAttributes.empty()) {
    json attributes = json::object();
    for (const auto& [attribute, values] : dataset.fFileAttributes) attributes[attribute] = values;
    resource["attributes"] = attributes;
  }
  if (!dataset.fSplitVars.empty()) {
    json split = json::array();
    for (int index : dataset.fSplitVars) split.push_back(dataset.At(index).fInfo.fName);
    resource["splitBy"] = split;
  }
  if (dataset.fWeightVar >= 0) resource["weightBy"] = dataset.At(dataset.fWeightVar).fInfo.fName;

  // 3. The package of that one resource.
  json package;
  package["name"] = name;
  package["resources"] = json::array({resource});
  return package;
}

}  // namespace host::io

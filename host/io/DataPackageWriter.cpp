// WriteDataPackage: the dataset as a new data package, written so that a failed or interrupted
// run leaves every file either as it was or complete.
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/io/CsvValues.h"
#include "host/io/CsvWriter.h"
#include "host/io/DataPackage.h"
#include "host/data/CivilTime.h"
#include "host/data/MCMissing.h"

namespace host::io {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// A file written under a temporary name in its final directory and renamed into place by
// Commit(); removed when it is never committed.
class TempFile {
 public:
  TempFile(const fs::path& dir, std::string name) : fFinal((dir / name).string()) {
    std::string pattern = (dir / ("." + name + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      fStatus = Status::IoError(fmt::format("{}: cannot create a temporary file: {}", fFinal, std::strerror(errno)));
      return;
    }
    fTemp = pattern;
    // mkstemp makes the file private; the saved files get the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    fpFile = ::fdopen(fd, "wb");
    if (fpFile == nullptr) {
      ::close(fd);
      fStatus = Status::IoError(fmt::format("{}: cannot write: {}", fFinal, std::strerror(errno)));
    }
  }
  ~TempFile() {
    if (fpFile != nullptr) std::fclose(fpFile);
    if (!fCommitted && !fTemp.empty()) ::unlink(fTemp.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const Status& status() const { return fStatus; }
  std::FILE* File() { return fpFile; }
  const std::string& FinalPath() const { return fFinal; }

  // Makes the contents durable, then gives the file its final name.
  Status Close() {
    const bool flushed = std::fflush(fpFile) == 0 && ::fsync(::fileno(fpFile)) == 0;
    const int saved_errno = errno;
    const bool closed = std::fclose(fpFile) == 0;
    fpFile = nullptr;
    if (!flushed || !closed) {
      return Status::IoError(fmt::format("{}: cannot write: {}", fFinal, std::strerror(flushed ? errno : saved_errno)));
    }
    return Status::Ok();
  }
  Status Commit() {
    if (std::rename(fTemp.c_str(), fFinal.c_str()) != 0) {
      return Status::IoError(fmt::format("{}: cannot rename {} into place: {}", fFinal, fTemp, std::strerror(errno)));
    }
    fCommitted = true;
    return Status::Ok();
  }

 private:
  std::string fFinal;
  std::string fTemp;
  std::FILE* fpFile = nullptr;
  Status fStatus;
  bool fCommitted = false;
};

enum class CellType { kNumber, kInteger, kDate, kDateTime, kTime, kString };

const char* TypeName(CellType type) {
  switch (type) {
    case CellType::kNumber:
      return "number";
    case CellType::kInteger:
      return "integer";
    case CellType::kDate:
      return "date";
    case CellType::kDateTime:
      return "datetime";
    case CellType::kTime:
      return "time";
    case CellType::kString:
      return "string";
  }
  return "string";
}

// The Table Schema type that holds every value of the column exactly.
CellType TypeOf(const host::Column& column) {
  const host::VariableInfo& info = column.fInfo;
  if (info.fWidth > 0) return CellType::kString;
  auto all = [&column](auto predicate) {
    for (double v : column.fNumbers) {
      if (v != MCMV::gMissingValue && !predicate(v)) return false;
    }
    return true;
  };
  switch (host::TimeClassOf(info.fPrint.fType)) {
    case host::TimeClass::kDate:
      return all([](double v) { return std::fmod(v, 86400.0) == 0.0; }) ? CellType::kDate : CellType::kDateTime;
    case host::TimeClass::kDateTime:
      return CellType::kDateTime;
    case host::TimeClass::kTime:
      return CellType::kTime;
    case host::TimeClass::kNone:
      break;
  }
  const bool integral =
      info.fPrint.fDecimals == 0 && all([](double v) { return std::trunc(v) == v && std::fabs(v) < kMaxExactInteger; });
  return integral ? CellType::kInteger : CellType::kNumber;
}

std::string CellText(CellType type, double value) {
  switch (type) {
    case CellType::kDate:
      return DateText(value);
    case CellType::kDateTime:
      return DateTimeText(value);
    case CellType::kTime:
      return TimeText(value);
    default:
      return NumberText(value);
  }
}

json ValueJson(CellType type, double value) {
  if (type == CellType::kNumber || type == CellType::kInteger) {
    if (std::trunc(value) == value && std::fabs(value) < kMaxExactInteger) return static_cast<int64_t>(value);
    return value;
  }
  return CellText(type, value);
}

json FieldJson(const host::Column& column, CellType type) {
  const host::VariableInfo& info = column.fInfo;
  json field;
  field["name"] = info.fName;
  field["type"] = TypeName(type);
  if (!info.fLabel.empty()) field["title"] = info.fLabel;
  field["measure"] = info.fMeasure == host::kNominal   ? "nominal"
                     : info.fMeasure == host::kOrdinal ? "ordinal"
                                                       : "scale";
  // A string's width is not written as a maxLength constraint: that would become a rule of the
  // saved package. Read back, the width is that of the longest value.
  if (type == CellType::kNumber || type == CellType::kInteger) {
    field["width"] = info.fPrint.fWidth;
    field["decimals"] = info.fPrint.fDecimals;
  }
  json categories = json::array();
  if (type == CellType::kString) {
    for (const auto& [value, label] : info.fStrLabels) categories.push_back({{"value", value}, {"label", label}});
  } else {
    for (const auto& [value, label] : info.fNumLabels) {
      categories.push_back({{"value", ValueJson(type, value)}, {"label", label}});
    }
  }
  if (!categories.empty()) field["categories"] = categories;
  if (!info.fNumMissing.empty() || !info.fStrMissing.empty()) {
    json missing = json::array({""});
    for (double code : info.fNumMissing) missing.push_back(CellText(type, code));
    for (const std::string& code : info.fStrMissing) missing.push_back(code);
    field["missingValues"] = missing;
  }
  if (!info.fAttributes.empty()) {
    json attributes = json::object();
    for (const auto& [name, values] : info.fAttributes) attributes[name] = values;
    field["attributes"] = attributes;
  }
  return field;
}

// The data file keeps the name of the loaded one when that is a plain CSV file name.
std::string DataFileName(const host::Dataset& dataset) {
  const std::string name = fs::path(dataset.fName).filename().string();
  const bool csv = name.size() > 4 && fs::path(name).extension() == ".csv" && name[0] != '.';
  return csv ? name : "data.csv";
}

std::string ResourceName(const std::string& file_name) {
  std::string name;
  for (char c : fs::path(file_name).stem().string()) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name.push_back(std::isalnum(static_cast<unsigned char>(lower)) || lower == '-' || lower == '_' ? lower : '-');
  }
  return name.empty() ? "data" : name;
}

Status WriteCsv(const host::Dataset& dataset, const std::vector<CellType>& types, TempFile& file) {
  CsvWriter writer(file.File(), file.FinalPath());
  const int columns = dataset.ColumnCount();
  for (int c = 0; c < columns; ++c) writer.Field(dataset.At(c).fInfo.fName, c == 0);
  VD_RETURN_IF_ERROR(writer.EndRecord());
  for (int32_t row = 0; row < dataset.CaseCount(); ++row) {
    const auto r = static_cast<std::size_t>(row);
    for (int c = 0; c < columns; ++c) {
      const host::Column& column = dataset.At(c);
      const CellType type = types[static_cast<std::size_t>(c)];
      if (type == CellType::kString) {
        writer.Field(column.Text(row), c == 0);
        continue;
      }
      const double value = column.fNumbers[r];
      if (value == MCMV::gMissingValue) {
        writer.PlainField({}, c == 0);
      } else if (type == CellType::kNumber || type == CellType::kInteger) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        writer.PlainField(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), c == 0);
      } else {
        writer.PlainField(CellText(type, value), c == 0);
      }
    }
    // A line with nothing on it is no record: a lone empty field is written as "".
    if (columns == 1 && writer.EndsWithEmptyRecord()) writer.PlainField("\"\"", /*first=*/true);
    VD_RETURN_IF_ERROR(writer.EndRecord());
  }
  return writer.Flush();
}

json DescriptorJson(const host::Dataset& dataset, const std::vector<CellType>& types, const std::string& file_name) {
  json fields = json::array();
  for (int c = 0; c < dataset.ColumnCount(); ++c) {
    fields.push_back(FieldJson(dataset.At(c), types[static_cast<std::size_t>(c)]));
  }
  const std::string name = ResourceName(file_name);
  json resource;
  resource["name"] = name;
  resource["type"] = "table";
  resource["path"] = file_name;
  resource["format"] = "csv";
  resource["mediatype"] = "text/csv";
  resource["encoding"] = "utf-8";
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
  json package;
  package["name"] = name;
  package["resources"] = json::array({resource});
  return package;
}

}  // namespace

Status WriteDataPackage(const host::Dataset& dataset, const std::string& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) return Status::IoError(fmt::format("{}: cannot create the directory: {}", dir, error.message()));

  std::vector<CellType> types;
  for (int c = 0; c < dataset.ColumnCount(); ++c) types.push_back(TypeOf(dataset.At(c)));
  const std::string file_name = DataFileName(dataset);

  TempFile csv(dir, file_name);
  VD_RETURN_IF_ERROR(csv.status());
  VD_RETURN_IF_ERROR(WriteCsv(dataset, types, csv));
  VD_RETURN_IF_ERROR(csv.Close());

  TempFile descriptor(dir, "datapackage.json");
  VD_RETURN_IF_ERROR(descriptor.status());
  // Loading refuses text that is not UTF-8; should some still arrive, it is replaced, not thrown.
  const std::string text =
      DescriptorJson(dataset, types, file_name).dump(2, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace) +
      "\n";
  if (std::fwrite(text.data(), 1, text.size(), descriptor.File()) != text.size()) {
    return Status::IoError(fmt::format("{}: cannot write: {}", descriptor.FinalPath(), std::strerror(errno)));
  }
  VD_RETURN_IF_ERROR(descriptor.Close());

  // Both files are complete before either is renamed: the data first, then its description.
  VD_RETURN_IF_ERROR(csv.Commit());
  return descriptor.Commit();
}

}  // namespace host::io

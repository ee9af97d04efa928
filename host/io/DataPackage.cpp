#include "host/io/DataPackage.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "host/Printable.h"
#include "host/data/ValueFormat.h"
#include "host/io/CsvDialect.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/CsvTable.h"
#include "host/io/DataPackageFile.h"
#include "host/io/DataPackageSchema.h"
#include "host/io/SchemaConstraints.h"
#include "host/io/SplitRuns.h"
#include "host/io/TempFile.h"

namespace host::io {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// A path inside a package: relative, without "..", not a URL.
Status CheckLocalPath(const std::string& path, const std::string& where) {
  if (path.find("://") != std::string::npos) {
    return Status::Invalid(
        fmt::format("{}: '{}' is a remote location; only local files are read", where, Printable(path)));
  }
  const fs::path p(path);
  const bool escapes = std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
  if (path.empty() || p.is_absolute() || escapes) {
    return Status::Invalid(
        fmt::format("{}: '{}' must be a path relative to the package, inside it", where, Printable(path)));
  }
  return Status::Ok();
}

// A file named by a package must lie inside the package's folder once every symbolic link on
// the way is followed: a link may not lead a package to read, or --save to copy out, a file
// elsewhere. A file that does not exist is left for the reader to report.
Status CheckInsidePackage(const fs::path& base, const std::string& relative, const std::string& where) {
  std::error_code error;
  const fs::path folder = fs::canonical(base.empty() ? fs::path(".") : base, error);
  if (error) return Status::Ok();
  const fs::path target = fs::canonical(folder / relative, error);
  if (error) return Status::Ok();
  const fs::path inside = target.lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") {
    return Status::Invalid(fmt::format("{}: '{}' leads outside the package folder (to '{}') through a symbolic link",
                                       where, relative, target.string()));
  }
  return Status::Ok();
}

// The text of a property, or "" when it is absent or not a text.
std::string TextOf(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return {};
  return object[key].get<std::string>();
}

bool IsTabular(const json& resource) {
  if (!resource.is_object()) return false;
  if (resource.contains("schema")) return true;
  if (TextOf(resource, "type") == "table") return true;
  if (TextOf(resource, "profile").find("tabular") != std::string::npos) return true;
  if (TextOf(resource, "format") == "csv") return true;
  if (resource.contains("path") && resource["path"].is_string()) {
    const std::string path = resource["path"].get<std::string>();
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".csv") == 0;
  }
  return false;
}

Result<std::vector<std::string>> NameList(const json& value, const std::string& where) {
  std::vector<std::string> names;
  if (value.is_string()) {
    names.push_back(value.get<std::string>());
  } else if (value.is_array()) {
    for (const json& item : value) {
      if (!item.is_string()) return Status::Invalid(fmt::format("{}: must be a list of variable names", where));
      names.push_back(item.get<std::string>());
    }
  } else {
    return Status::Invalid(fmt::format("{}: must be a list of variable names", where));
  }
  return names;
}

// A value of cell `cell` of the window, as reports show it.
std::string ValueText(const host::Dataset& data, int index, int32_t cell) {
  const host::Column& column = data.At(index);
  if (column.fInfo.fWidth == 0)
    return host::FormatNumber(column.fInfo, column.fNumbers[static_cast<std::size_t>(cell)]);
  return host::FormatString(column.Text(cell));
}

// Where each split group starts, window by window; the error at the first case whose group came
// back after another.
Status FindSplitStarts(host::Dataset& data, const TableSpec& table) {
  SplitRuns runs;
  // Only the split variables are read: a dataset held as row groups fills nothing else.
  host::ScanColumns columns;
  columns.fReads = data.fSplitVars;
  host::DatasetScan scan(data, columns);
  for (int32_t first = 0; first < data.CaseCount(); first = data.WindowEnd()) {
    if (!scan.Seek(first)) return Status::IoError(data.ReadError());
    for (int32_t row = first; row < data.WindowEnd(); ++row) {
      const int32_t cell = row - data.WindowBegin();
      for (int index : data.fSplitVars) {
        const host::Column& column = data.At(index);
        if (column.fInfo.fWidth == 0) {
          runs.AddNumber(column.fNumbers[static_cast<std::size_t>(cell)]);
        } else {
          runs.AddText(column.Text(cell));
        }
      }
      if (runs.EndCase(row)) continue;
      std::string names;
      std::string values;
      for (int index : data.fSplitVars) {
        names += fmt::format("{}'{}'", names.empty() ? "" : ", ", Printable(data.At(index).fInfo.fName));
        values += fmt::format("{}'{}'", values.empty() ? "" : ", ", Printable(ValueText(data, index, cell)));
      }
      const bool several = data.fSplitVars.size() > 1;
      auto position = LocateCell(table, row, data.fSplitVars.front());
      const std::string where = position.ok()
                                    ? fmt::format("{}:{}:{}", ShownName(table), position->fLine, position->fColumn)
                                    : ShownName(table);
      return Status::Invalid(fmt::format(
          "{}: the data are not grouped by the split variable{} {}: {} {} {} again after other values", where,
          several ? "s" : "", names, several ? "values" : "value", values, several ? "appear" : "appears"));
    }
  }
  data.fSplitStarts = std::move(runs.Starts());
  data.fSplitStartsFor = data.fSplitVars;
  return Status::Ok();
}

// Split groups must be runs of consecutive cases: a group that comes back after another is an
// error, reported at the case where it comes back. Where each group starts is noted for the
// passes over the data; a dataset read in row groups may have noted it while it was first read.
Status CheckGrouped(host::Dataset& data, const TableSpec& table) {
  if (data.fSplitVars.empty() || data.CaseCount() == 0) {
    data.fSplitStarts.clear();
    return Status::Ok();
  }
  if (!data.fSplitStarts.empty() && data.fSplitStartsFor == data.fSplitVars) return Status::Ok();
  return FindSplitStarts(data, table);
}

// Whether the dataset of a CSV file is likely to fit in the memory available: a loaded dataset
// takes about twice the file's size (eight bytes per number against two to eight characters),
// and the run needs room beside it.
bool FitsInMemory(const std::string& path) {
  constexpr int64_t kBytesPerFileByte = 3;
  std::error_code error;
  const auto size = static_cast<int64_t>(fs::file_size(path, error));
  if (error) return true;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  int64_t kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemAvailable:") return size * kBytesPerFileByte <= kib * 1024;
    meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return true;
}

// The table read into memory (whole columns or row groups), or held in its file and read a row
// group at a time, as the storage chosen says.
Result<std::unique_ptr<host::Dataset>> ReadTable(const TableSpec& given, const LoadOptions& options,
                                                 LoadReport* report) {
  TableSpec table = given;
  table.fpExecutor = options.fpExecutor;
  table.fStrict = options.fStrict;
  if (options.fPartBytes > 0) {
    table.fCsv.fPartBytes = options.fPartBytes;
    table.fCsv.fPartMinBytes = 2 * options.fPartBytes;
  }
  const int32_t group_cases = std::clamp(options.fRowGroupCases, 1, kDefaultRowGroupCases);
  const std::string& open_path = table.fCsv.fOpenPath.empty() ? table.fPath : table.fCsv.fOpenPath;
  switch (options.fStorage) {
    case Storage::kStreamed: return OpenCsvTableInRowGroups(table, group_cases, report);
    case Storage::kAuto: {
      if (!FitsInMemory(open_path)) return OpenCsvTableInRowGroups(table, group_cases, report);
      // Row groups pay (numbers packed, no join) for a file cut into chunks; a smaller one is
      // read into whole columns.
      std::error_code error;
      const auto size = static_cast<int64_t>(fs::file_size(open_path, error));
      const bool chunked = !error && size >= table.fCsv.fPartMinBytes;
      return ReadCsvTable(table, report, chunked ? group_cases : 0);
    }
    case Storage::kRowGroups: return ReadCsvTable(table, report, group_cases);
    case Storage::kWhole: break;
  }
  return ReadCsvTable(table, report, /*group_cases=*/0);
}

Status ApplySplitAndWeight(host::Dataset& data, const TableSpec& table, const std::vector<std::string>& split_by,
                           const std::string& split_source, const std::string& weight_by,
                           const std::string& weight_source) {
  data.fSplitVars.clear();
  for (const std::string& name : split_by) {
    const int index = data.Find(name);
    if (index < 0) return Status::Invalid(fmt::format("{}: no variable named '{}'", split_source, Printable(name)));
    if (std::find(data.fSplitVars.begin(), data.fSplitVars.end(), index) == data.fSplitVars.end()) {
      data.fSplitVars.push_back(index);
    }
  }
  data.fWeightVar = -1;
  if (!weight_by.empty()) {
    const int index = data.Find(weight_by);
    if (index < 0)
      return Status::Invalid(fmt::format("{}: no variable named '{}'", weight_source, Printable(weight_by)));
    if (data.At(index).fInfo.fWidth != 0) {
      return Status::Invalid(fmt::format("{}: '{}' is a string variable; a weight must be numeric", weight_source,
                                         Printable(data.At(index).fInfo.fName)));
    }
    data.fWeightVar = index;
  }
  return CheckGrouped(data, table);
}

Result<std::string> ResourcePath(const json& resource, const std::string& where) {
  if (!resource.contains("path")) {
    return Status::Invalid(fmt::format("{}: the resource has no 'path' (inline data is not supported)", where));
  }
  const json* path = &resource["path"];
  if (path->is_array() && path->size() == 1) path = &(*path)[0];
  if (!path->is_string()) return Status::Invalid(fmt::format("{}: 'path' must name one CSV file", where));
  const std::string text = path->get<std::string>();
  VD_RETURN_IF_ERROR(CheckLocalPath(text, where));
  return text;
}

// A one-character property of the dialect into `c`, left as it is when absent.
Status ReadDialectChar(const json& dialect, const char* key, const std::string& where, char& c) {
  if (!dialect.contains(key)) return Status::Ok();
  const json& value = dialect[key];
  if (!value.is_string() || value.get<std::string>().size() != 1 || std::strchr("\r\n", value.get<std::string>()[0])) {
    return Status::Invalid(fmt::format("{}: the dialect's '{}' must be one character, not a line end", where, key));
  }
  c = value.get<std::string>()[0];
  return Status::Ok();
}

Status ReadDialectFlag(const json& dialect, const char* key, const std::string& where, bool& flag) {
  if (!dialect.contains(key)) return Status::Ok();
  if (!dialect[key].is_boolean()) {
    return Status::Invalid(fmt::format("{}: the dialect's '{}' must be true or false", where, key));
  }
  flag = dialect[key].get<bool>();
  return Status::Ok();
}

// The CSV dialect: delimiter, quoteChar, doubleQuote, commentChar, skipInitialSpace, header and
// lineTerminator. A property that would make the file read otherwise than this reader reads it
// (an escape character, a null sequence, header rows other than the first) is refused rather than
// passed over, so that no cell is read wrong without a word.
Status ReadDialect(const json& resource, const std::string& where, TableSpec& table) {
  if (!resource.contains("dialect")) return Status::Ok();
  const json& dialect = resource["dialect"];
  if (!dialect.is_object()) return Status::Invalid(fmt::format("{}: 'dialect' must be an object", where));
  CsvOptions& csv = table.fCsv;
  VD_RETURN_IF_ERROR(ReadDialectChar(dialect, "delimiter", where, csv.fDelimiter));
  VD_RETURN_IF_ERROR(ReadDialectChar(dialect, "quoteChar", where, csv.fQuote));
  VD_RETURN_IF_ERROR(ReadDialectChar(dialect, "commentChar", where, csv.fComment));
  VD_RETURN_IF_ERROR(ReadDialectFlag(dialect, "skipInitialSpace", where, csv.fSkipInitialSpace));
  VD_RETURN_IF_ERROR(ReadDialectFlag(dialect, "header", where, table.fHeader));
  if (csv.fDelimiter == csv.fQuote || csv.fComment == csv.fQuote || csv.fComment == csv.fDelimiter) {
    return Status::Invalid(fmt::format(
        "{}: the dialect's delimiter, quoteChar and commentChar must be three different characters", where));
  }
  bool double_quote = true;
  VD_RETURN_IF_ERROR(ReadDialectFlag(dialect, "doubleQuote", where, double_quote));
  if (!double_quote || dialect.contains("escapeChar")) {
    return Status::Invalid(fmt::format(
        "{}: the dialect's doubleQuote false and escapeChar are not supported: a quote inside a quoted field must be "
        "written twice",
        where));
  }
  if (dialect.contains("nullSequence")) {
    return Status::Invalid(fmt::format(
        "{}: the dialect's 'nullSequence' is not supported; list its text in the schema's missingValues instead",
        where));
  }
  if (dialect.contains("lineTerminator")) {
    const json& terminator = dialect["lineTerminator"];
    if (!terminator.is_string() || (terminator != "\n" && terminator != "\r\n" && terminator != "\r")) {
      return Status::Invalid(fmt::format(
          "{}: the dialect's 'lineTerminator' must be \"\\n\", \"\\r\\n\" or \"\\r\" (each of them is read)", where));
    }
  }
  for (const char* key : {"headerRows", "commentRows", "headerJoin"}) {
    if (dialect.contains(key) && !(std::string_view(key) == "headerRows" && dialect[key] == json::array({1}))) {
      return Status::Invalid(fmt::format(
          "{}: the dialect's '{}' is not supported: the header is the first line (or none, with header false)", where,
          key));
    }
  }
  return Status::Ok();
}

// The encoding a resource declares (Table Schema's `encoding`), unless --encoding says otherwise.
// UTF-16 is read by its byte-order mark, which a file declared UTF-16 must then start with.
Status ReadEncoding(const json& resource, const std::string& where, const LoadOptions& options, TextEncoding& encoding,
                    bool& utf16) {
  encoding = options.fEncoding;
  utf16 = false;
  if (encoding != TextEncoding::kUtf8 || !resource.contains("encoding")) return Status::Ok();
  const std::string name = TextOf(resource, "encoding");
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  utf16 = lower == "utf-16" || lower == "utf-16le" || lower == "utf-16be";
  if (!utf16 && !ParseEncodingName(name, encoding)) {
    return Status::Invalid(
        fmt::format("{}: encoding '{}' is not supported (utf-8, latin1 or utf-16; UTF-16 is found by its "
                    "byte-order mark)",
                    where, name));
  }
  return Status::Ok();
}

// Options that say how to read a bare CSV file have no say over a package.
Status CheckNoBareCsvOptions(const LoadOptions& options, const std::string& path) {
  const char* given = options.fDelimiter != 0  ? "--delimiter"
                      : options.fDecimalComma  ? "--decimal"
                      : options.fMissingTokens ? "--missing"
                                               : nullptr;
  if (given == nullptr) return Status::Ok();
  return Status::Invalid(fmt::format(
      "{}: {} applies to a bare CSV file; a data package says how its file is read (dialect, missingValues, "
      "decimalChar)",
      path, given));
}

// A name the package gives a field (in splitBy, weightBy) as the name of its variable.
std::string VariableOfField(const std::string& name, const std::vector<Renaming>& renamings) {
  for (const Renaming& renaming : renamings) {
    if (renaming.fOriginal == name) return renaming.fName;
  }
  return name;
}

Result<std::unique_ptr<host::Dataset>> ReadDataPackage(const std::string& descriptorPath, const LoadOptions& options,
                                                       LoadReport& report) {
  auto descriptor = ParseDescriptorFile(descriptorPath);
  if (!descriptor.ok()) return descriptor.status();
  const json& package = *descriptor;
  if (!package.is_object() || !package.contains("resources") || !package["resources"].is_array()) {
    return Status::Invalid(fmt::format("{}: a data package needs a 'resources' list", descriptorPath));
  }
  const json* resource = nullptr;
  int resource_index = 0;
  for (const json& candidate : package["resources"]) {
    if (IsTabular(candidate)) {
      resource = &candidate;
      break;
    }
    ++resource_index;
  }
  if (resource == nullptr) {
    return Status::Invalid(
        fmt::format("{}: the package has no tabular resource (a CSV file with a schema)", descriptorPath));
  }
  const std::string name = TextOf(*resource, "name");
  const std::string where =
      fmt::format("{}: resource '{}'", descriptorPath, name.empty() ? "(unnamed)" : Printable(name));
  const fs::path base = fs::path(descriptorPath).parent_path();

  auto relative = ResourcePath(*resource, where);
  if (!relative.ok()) return relative.status();
  VD_RETURN_IF_ERROR(CheckNoBareCsvOptions(options, descriptorPath));
  TableSpec table;
  VD_RETURN_IF_ERROR(CheckInsidePackage(base, *relative, where));
  table.fPath = (base / *relative).string();
  table.fSchema = descriptorPath;
  VD_RETURN_IF_ERROR(ReadDialect(*resource, where, table));
  TextEncoding encoding = TextEncoding::kUtf8;
  bool utf16 = false;
  VD_RETURN_IF_ERROR(ReadEncoding(*resource, where, options, encoding, utf16));
  auto source = CsvSource::Open(table.fPath, encoding);
  if (!source.ok()) return source.status();
  if (utf16 && source->Converted().rfind("UTF-16", 0) != 0) {
    return Status::Invalid(fmt::format("{}: encoding '{}': {} does not start with a UTF-16 byte-order mark", where,
                                       TextOf(*resource, "encoding"), table.fPath));
  }
  if (source->ReadPath() != table.fPath) table.fCsv.fOpenPath = source->ReadPath();

  json schema_file;
  const json* schema = resource->contains("schema") ? &(*resource)["schema"] : nullptr;
  if (schema == nullptr) return Status::Invalid(fmt::format("{}: the resource has no 'schema'", where));
  if (schema->is_string()) {
    VD_RETURN_IF_ERROR(CheckLocalPath(schema->get<std::string>(), where));
    VD_RETURN_IF_ERROR(CheckInsidePackage(base, schema->get<std::string>(), where));
    table.fSchema = (base / schema->get<std::string>()).string();
    VD_ASSIGN_OR_RETURN(schema_file, ParseDescriptorFile(table.fSchema));
    schema = &schema_file;
  }
  std::vector<Renaming> renamings;
  VD_ASSIGN_OR_RETURN(table.fColumns, ColumnsFromSchema(*schema, table.fSchema, &renamings));

  host::AttributeList file_attributes;
  if (resource->contains("attributes")) {
    VD_ASSIGN_OR_RETURN(file_attributes, AttributesFromJson((*resource)["attributes"], where));
  }
  std::vector<std::string> split_by = options.fSplitBy;
  std::string split_source = "--split-by";
  if (split_by.empty() && resource->contains("splitBy")) {
    split_source = where + ": splitBy";
    VD_ASSIGN_OR_RETURN(split_by, NameList((*resource)["splitBy"], split_source));
    for (std::string& split : split_by) split = VariableOfField(split, renamings);
  }
  std::string weight_by = options.fWeightBy;
  std::string weight_source = "--weight";
  if (weight_by.empty() && resource->contains("weightBy")) {
    weight_source = where + ": weightBy";
    if (!(*resource)["weightBy"].is_string()) {
      return Status::Invalid(fmt::format("{}: must be a variable name", weight_source));
    }
    weight_by = VariableOfField((*resource)["weightBy"].get<std::string>(), renamings);
  }

  table.fSplitBy = split_by;
  auto dataset = ReadTable(table, options, &report);
  if (!dataset.ok()) return dataset.status();
  report.fDataFile = table.fPath;
  (*dataset)->fFileAttributes = std::move(file_attributes);
  (*dataset)->fTitle = TextOf(package, "title");
  if ((*dataset)->fTitle.empty()) (*dataset)->fTitle = TextOf(package, "name");
  for (const Renaming& renaming : renamings)
    (*dataset)->fRenamedFields.emplace_back(renaming.fOriginal, renaming.fName);
  VD_RETURN_IF_ERROR(AddConstraintRules(*schema, table.fSchema, **dataset, &report.fSchemaNotes));
  VD_RETURN_IF_ERROR(ReadKeys(*schema, table.fSchema, **dataset));
  VD_RETURN_IF_ERROR(ApplySplitAndWeight(**dataset, table, split_by, split_source, weight_by, weight_source));
  host::Dataset& loaded = **dataset;
  loaded.fSourceFiles = {descriptorPath, table.fPath};
  if (table.fSchema != descriptorPath) loaded.fSourceFiles.push_back(table.fSchema);
  loaded.fSourceDescriptor = package.dump();
  loaded.fSourceResource = resource_index;
  if (!schema_file.is_null()) loaded.fSourceSchema = schema_file.dump();
  report.fDescriptor = table.fSchema;
  report.fRenamings = std::move(renamings);
  return dataset;
}

// The descriptor in a package's folder: datapackage.json, else datapackage.yaml or .yml.
std::string DescriptorIn(const fs::path& folder) {
  for (const char* name : {"datapackage.yaml", "datapackage.yml"}) {
    std::error_code error;
    if (!fs::exists(folder / "datapackage.json", error) && fs::exists(folder / name, error)) {
      return (folder / name).string();
    }
  }
  return (folder / "datapackage.json").string();
}

Result<std::unique_ptr<host::Dataset>> LoadByKind(const std::string& path, const LoadOptions& options,
                                                  LoadReport* report) {
  if (path == "-") return LoadCsv(path, options, report);
  std::error_code error;
  if (fs::is_directory(path, error)) return LoadDataPackage(DescriptorIn(path), options, report);
  std::string extension = fs::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".json" || IsYamlPath(path)) return LoadDataPackage(path, options, report);
  return LoadCsv(path, options, report);
}

// Standard input ("-"), a pipe such as <(...) or a terminal: what can be read only once.
bool ReadableOnlyOnce(const std::string& path) {
  if (path == "-") return true;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// How long a copy of input read only once waits for more before it looks at the stop request:
// the signal may have gone to another thread, which leaves the read waiting.
constexpr int kStopCheckMillis = 100;

// Waits until `in` has bytes to read (or its end). False when a stop was asked for meanwhile.
bool WaitForInput(int in, const std::function<bool()>& stop_requested) {
  while (true) {
    pollfd ready{in, POLLIN, 0};
    const int count = ::poll(&ready, 1, stop_requested ? kStopCheckMillis : -1);
    if (stop_requested && stop_requested()) return false;
    // An error other than an interrupt is the read's to report.
    if (count > 0 || (count < 0 && errno != EINTR)) return true;
  }
}

// A copy, in a temporary file, of input that can be read only once: the table is read from it
// as often as it needs (a second pass, two halves, a cell located for a message). A TempFile, so
// that it goes when the copy goes and when a signal ends the process.
class OnceReadCopy {
 public:
  Status Make(const std::string& source, const std::string& shown, const std::function<bool()>& stop_requested) {
    const char* tmp = std::getenv("TMPDIR");
    fpFile = TempFile::Scratch(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", "validatedata-input");
    if (!fpFile->status().ok()) {
      return Status::IoError(fmt::format("{}: cannot make a temporary copy: {}", shown, fpFile->status().message()));
    }
    const int in = source == "-" ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    Status status;
    if (in < 0) status = Status::IoError(fmt::format("{}: cannot open: {}", shown, std::strerror(errno)));
    std::vector<char> buffer(std::size_t{1} << 20);
    while (status.ok()) {
      if (!WaitForInput(in, stop_requested)) {
        status = Status::Stopped(fmt::format("{}: the read was stopped", shown));
        break;
      }
      const ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        status = Status::IoError(fmt::format("{}: cannot read: {}", shown, std::strerror(errno)));
        break;
      }
      const Status written = fpFile->Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      if (!written.ok()) {
        status = Status::IoError(
            fmt::format("{}: cannot write its temporary copy {}: {}", shown, fpFile->TempPath(), written.message()));
      }
    }
    if (in >= 0 && in != STDIN_FILENO) ::close(in);
    const Status closed = fpFile->Close();
    if (!closed.ok() && status.ok()) {
      status = Status::IoError(
          fmt::format("{}: cannot write its temporary copy {}: {}", shown, fpFile->TempPath(), closed.message()));
    }
    return status;
  }
  const std::string& Path() const { return fpFile->TempPath(); }

 private:
  std::unique_ptr<TempFile> fpFile;
};

}  // namespace

const std::vector<std::string> kMissingTokens = {"NA", "N/A", "NaN", "nan", "null", "NULL", "#N/A", "."};

Result<std::unique_ptr<host::Dataset>> LoadDataset(const std::string& path, const LoadOptions& options,
                                                   LoadReport* report) {
  // A dataset larger than the memory there is gets a message, not an abort.
  try {
    return LoadByKind(path, options, report);
  } catch (const std::bad_alloc&) {
    return Status::IoError(fmt::format("{}: not enough memory to load the dataset", path));
  }
}

Result<std::unique_ptr<host::Dataset>> LoadCsv(const std::string& csvPath, const LoadOptions& options,
                                               LoadReport* report) {
  // 1. Input that can be read only once (a pipe, standard input) is copied to a temporary file
  // first: the table is read from it as often as it needs.
  OnceReadCopy copy;
  TableSpec table;
  table.fPath = csvPath;
  if (ReadableOnlyOnce(csvPath)) {
    table.fCsv.fShownName = csvPath == "-" ? "<stdin>" : csvPath;
    VD_RETURN_IF_ERROR(copy.Make(csvPath, table.fCsv.fShownName, options.fStopRequested));
    table.fPath = copy.Path();
  }

  // 2. The text in UTF-8, converted when it is not; its first lines say the delimiter. They are
  // read once more by the reader: no pass over the file of its own.
  auto source = CsvSource::Open(table.fPath, options.fEncoding);
  if (!source.ok()) return source.status();
  if (source->ReadPath() != table.fPath) table.fCsv.fOpenPath = source->ReadPath();
  // A spreadsheet's delimiter line ("sep=;") names the delimiter unless one is given; the reader
  // skips it.
  std::string_view head = source->Head();
  const std::size_t sep_line = SepLineLength(head, source->HeadIsWhole());
  const char named = sep_line > 0 ? head[4] : '\0';
  head.remove_prefix(sep_line);
  const bool detect = options.fDelimiter == 0 && named == '\0';
  table.fCsv.fDelimiter = options.fDelimiter != 0 ? options.fDelimiter
                          : named != '\0'         ? named
                                                  : DetectDelimiter(head, source->HeadIsWhole());
  table.fHeaderOneShort = HeaderOneShort(head, source->HeadIsWhole(), table.fCsv.fDelimiter);
  table.fInferredMissing = options.fMissingTokens ? *options.fMissingTokens : kMissingTokens;
  for (std::size_t k = 0; k < table.fInferredMissing.size(); ++k) {
    double code = 0;
    if (ParseNumber(TrimBlanks(table.fInferredMissing[k]), code)) table.fInferredCodes.emplace_back(code, k);
  }
  const bool find_decimal = !options.fDecimalComma && !options.fDecimalGiven;
  table.fInferredDecimalComma =
      options.fDecimalComma || (find_decimal && DetectDecimalComma(head, source->HeadIsWhole(), table.fCsv.fDelimiter));
  table.fFindNumberStyles = find_decimal && options.fGroupChar == '\0';
  table.fInferredGroupChar = options.fGroupChar;

  // 3. The columns, their types found from the cells.
  LoadReport local_report;
  if (report == nullptr) report = &local_report;
  *report = LoadReport();
  report->fDelimiter = table.fCsv.fDelimiter;
  report->fDelimiterDetected = detect;
  report->fSepLine = named;
  report->fDecimalComma = table.fInferredDecimalComma;
  report->fDecimalCommaDetected = find_decimal && table.fInferredDecimalComma;
  report->fConverted = source->Converted();
  report->fTokens = table.fInferredMissing;
  report->fTokensGiven = options.fMissingTokens.has_value();
  table.fSplitBy = options.fSplitBy;
  auto dataset = ReadTable(table, options, report);
  if (!dataset.ok()) return dataset.status();
  VD_RETURN_IF_ERROR(
      ApplySplitAndWeight(**dataset, table, options.fSplitBy, "--split-by", options.fWeightBy, "--weight"));
  (*dataset)->fSourceFiles = {csvPath};
  return dataset;
}

Result<std::unique_ptr<host::Dataset>> LoadDataPackage(const std::string& descriptorPath, const LoadOptions& options,
                                                       LoadReport* report) {
  LoadReport local_report;
  if (report == nullptr) report = &local_report;
  *report = LoadReport();
  // Every property is checked before it is read; should one slip through, its exception still
  // becomes a message instead of ending the program.
  try {
    return ReadDataPackage(descriptorPath, options, *report);
  } catch (const json::exception& error) {
    return Status::Invalid(fmt::format("{}: unexpected content: {}", descriptorPath, error.what()));
  }
}

}  // namespace host::io

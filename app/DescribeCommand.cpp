#include "app/DescribeCommand.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "app/Runner.h"
#include "app/ThreadsOption.h"
#include "host/Executor.h"
#include "host/Printable.h"
#include "host/data/MCMissing.h"
#include "host/io/CsvReader.h"
#include "host/io/CsvValues.h"
#include "host/io/FileIdentity.h"
#include "host/io/TempFile.h"
#include "host/io/TextEncoding.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using host::Status;

// An integer column with at most this many distinct values (and fewer than half as many as it
// has values) is proposed as categorical.
constexpr std::size_t kMaxProposedCategories = 10;

Status Fail(const std::string& message) {
  std::cerr << "validatedata: " << message << "\n";
  return Status::Invalid(message);
}

// The distinct values of a numeric column when they are all whole and few; empty otherwise.
std::vector<double> FewWholeValues(const host::Column& column) {
  std::set<double> values;
  std::size_t valid = 0;
  for (const double value : column.fNumbers) {
    if (value == MCMV::gMissingValue) continue;
    ++valid;
    if (std::trunc(value) != value) return {};
    if (values.insert(value).second && values.size() > kMaxProposedCategories) return {};
  }
  if (values.size() < 2 || values.size() * 2 > valid) return {};
  return {values.begin(), values.end()};
}

bool AllWhole(const host::Column& column) {
  return std::all_of(column.fNumbers.begin(), column.fNumbers.end(),
                     [](double value) { return value == MCMV::gMissingValue || host::io::IsExactInteger(value); });
}

json FieldOf(const host::Column& column, const host::io::LoadReport& report, std::size_t index) {
  const host::VariableInfo& info = column.fInfo;
  json field;
  field["name"] = info.fName;
  if (!info.fLabel.empty()) field["title"] = info.fLabel;
  if (info.fWidth > 0) {
    field["type"] = "string";
    field["measure"] = "nominal";
    return field;
  }
  const bool integer = info.fPrint.fDecimals == 0 && AllWhole(column);
  field["type"] = integer ? "integer" : "number";
  if (!integer && report.fDecimalCommas.size() > index && report.fDecimalCommas[index]) field["decimalChar"] = ",";
  if (report.fGroupChars.size() > index && report.fGroupChars[index] != '\0') {
    field["groupChar"] = std::string(1, report.fGroupChars[index]);
  }
  field["width"] = info.fPrint.fWidth;
  field["decimals"] = info.fPrint.fDecimals;
  // The bare file is read as a scale; the proposal is left for the user to take, so that the
  // package gives the same results until it is edited.
  field["measure"] = "scale";
  if (const std::vector<double> values = integer ? FewWholeValues(column) : std::vector<double>(); !values.empty()) {
    json categories = json::array();
    for (const double value : values) categories.push_back(static_cast<int64_t>(value));
    field["categories"] = categories;
    field["description"] = fmt::format(
        "{} distinct whole values: perhaps categories; set \"measure\" to \"nominal\" to check it as categorical",
        values.size());
  }
  const std::vector<std::string>& found =
      report.fMissingFound.size() > index ? report.fMissingFound[index] : std::vector<std::string>();
  if (!found.empty()) {
    json missing = json::array({""});
    for (const std::string& token : found) missing.push_back(token);
    field["missingValues"] = missing;
  }
  return field;
}

json Descriptor(const host::Dataset& data, const host::io::LoadReport& report, const std::string& fileName) {
  json fields = json::array();
  for (int index = 0; index < data.ColumnCount(); ++index) {
    fields.push_back(FieldOf(data.At(index), report, static_cast<std::size_t>(index)));
  }
  json resource;
  resource["name"] = fs::path(fileName).stem().string();
  resource["path"] = fileName;
  resource["format"] = "csv";
  resource["profile"] = "tabular-data-resource";
  resource["dialect"] = {{"delimiter", std::string(1, report.fDelimiter)}, {"header", true}};
  resource["schema"] = {{"fields", fields}};
  json package;
  package["name"] = resource["name"];
  package["resources"] = json::array({resource});
  return package;
}

// Copies the data file as UTF-8 with the variables' names in its header into a temporary file
// beside `file`'s final name.
Status WriteData(const std::string& path, const host::Dataset& data, char delimiter, host::io::TextEncoding encoding,
                 host::io::TempFile& file) {
  auto source = host::io::CsvSource::Open(path, encoding);
  if (!source.ok()) return Fail(source.status().message());
  host::io::CsvOptions csv;
  csv.fDelimiter = delimiter;
  if (source->ReadPath() != path) csv.fOpenPath = source->ReadPath();
  host::io::CsvReader reader(path, csv);
  if (!reader.Open().ok() || !reader.Next()) return Fail(fmt::format("{}: cannot read its header", path));
  const int64_t body = reader.NextRecordOffset();
  std::ifstream in(source->ReadPath(), std::ios::binary);
  in.seekg(body);
  std::string header;
  for (int index = 0; index < data.ColumnCount(); ++index) {
    if (index > 0) header += delimiter;
    header += data.At(index).fInfo.fName;  // a name a command can write needs no quotes
  }
  VD_RETURN_IF_ERROR(file.Write(header + "\n"));
  std::string chunk(std::size_t{1} << 20, '\0');
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.gcount() > 0) VD_RETURN_IF_ERROR(file.Write(chunk.substr(0, static_cast<std::size_t>(in.gcount()))));
  }
  if (in.bad()) return Fail(fmt::format("{}: cannot read", path));
  return file.Close();
}

// Both files under temporary names created afresh in the folder (never through a link that
// stands there), under the folder's lock, then renamed into place together: a describe that
// fails leaves the folder as it was, and two at once take turns.
Status WriteDescription(const std::string& path, const host::Dataset& data, char delimiter,
                        host::io::TextEncoding encoding, const fs::path& dir, const std::string& file_name,
                        const std::string& text) {
  // A description not written leaves no folder of its own behind.
  host::io::CreatedFolders folders;
  VD_RETURN_IF_ERROR(folders.Create(dir.string()));
  host::io::FolderLock lock;
  VD_RETURN_IF_ERROR(lock.Take(dir.string()));
  host::io::TempFile data_file((dir / file_name).string());
  VD_RETURN_IF_ERROR(data_file.status());
  VD_RETURN_IF_ERROR(WriteData(path, data, delimiter, encoding, data_file));
  host::io::TempFile descriptor((dir / "datapackage.json").string());
  VD_RETURN_IF_ERROR(descriptor.status());
  VD_RETURN_IF_ERROR(descriptor.Write(text));
  VD_RETURN_IF_ERROR(descriptor.Close());
  host::io::InterruptsHeld held;
  VD_RETURN_IF_ERROR(data_file.Commit());
  VD_RETURN_IF_ERROR(descriptor.Commit());
  folders.Keep();
  return Status::Ok();
}

}  // namespace

int RunDescribe(const DescribeOptions& options) {
  // 1. Read the file as a run would.
  std::string extension = fs::path(options.fDataPath).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".json") {
    std::cerr << fmt::format("validatedata: {}: describe reads a bare CSV file, not a data package\n",
                             options.fDataPath);
    return kExitUsage;
  }
  host::Executor executor(RunThreads(options.fThreads));
  host::io::LoadOptions load;
  load.fpExecutor = &executor;
  const Status applied = ApplyCsvReadFlags(options.fCsv, load);
  if (!applied.ok()) {
    std::cerr << "validatedata: " << applied.message() << "\n";
    return kExitUsage;
  }
  host::io::LoadReport report;
  auto loaded = host::io::LoadCsv(options.fDataPath, load, &report);
  if (!loaded.ok()) {
    std::cerr << "validatedata: " << loaded.status().message() << "\n";
    return kExitUsage;
  }
  for (const std::string& note : report.Notes(options.fDataPath == "-" ? "<stdin>" : options.fDataPath))
    std::cerr << "validatedata: note: " << note << "\n";

  // 2. The descriptor; with --out, beside a copy of the data whose header holds the names.
  const std::string file_name = fs::path(options.fDataPath).filename().string();
  const std::string text =
      Descriptor(**loaded, report, file_name).dump(2, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace) +
      "\n";
  if (options.fOutDir.empty()) {
    std::cout << text << std::flush;
    return std::cout ? kExitOk : kExitUsage;
  }
  const fs::path data_target = fs::path(options.fOutDir) / file_name;
  for (const fs::path& target : {data_target, fs::path(options.fOutDir) / "datapackage.json"}) {
    if (host::io::SameOutputFile(target.string(), options.fDataPath)) {
      std::cerr << fmt::format("validatedata: {}: --out would replace the data file; choose another folder\n",
                               options.fDataPath);
      return kExitUsage;
    }
  }
  const Status written = WriteDescription(options.fDataPath, **loaded, report.fDelimiter, load.fEncoding,
                                          fs::path(options.fOutDir), file_name, text);
  if (!written.ok()) {
    std::cerr << "validatedata: " << host::Printable(written.message()) << "\n";
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace app

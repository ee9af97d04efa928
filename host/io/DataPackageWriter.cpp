// WriteDataPackage: the dataset as a new data package, written so that a failed or interrupted
// run leaves every file either as it was or complete.
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "host/data/MCMissing.h"
#include "host/io/CsvValues.h"
#include "host/io/CsvWriter.h"
#include "host/io/DataPackage.h"
#include "host/io/DescriptorText.h"
#include "host/io/FileIdentity.h"
#include "host/io/PackageDescriptor.h"
#include "host/io/TempFile.h"

namespace host::io {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The data file keeps the name of the loaded one when that is a plain CSV file name.
std::string DataFileName(const host::Dataset& dataset) {
  const std::string name = fs::path(dataset.fName).filename().string();
  const bool csv = name.size() > 4 && fs::path(name).extension() == ".csv" && name[0] != '.';
  return csv ? name : "data.csv";
}

// How many cases are written between two looks at the stop request.
constexpr int32_t kStopCheckCases = 65536;

Status Stopped(const std::string& dir) {
  return Status::Stopped(fmt::format("{}: the save was stopped; the folder is as it was", dir));
}

Status WriteCsv(host::Dataset& dataset, const std::vector<FieldType>& types, TempFile& file, const SaveOptions& options,
                const std::string& dir) {
  CsvWriter writer(file.File(), file.FinalPath());
  const int columns = dataset.ColumnCount();
  for (int c = 0; c < columns; ++c) writer.Field(dataset.At(c).fInfo.fName, c == 0);
  VD_RETURN_IF_ERROR(writer.EndRecord());
  host::DatasetScan scan(dataset, {});
  for (int32_t row = 0; row < dataset.CaseCount(); ++row) {
    if (row % kStopCheckCases == 0 && options.fStopRequested && options.fStopRequested()) return Stopped(dir);
    if (!scan.Seek(row)) return Status::IoError(dataset.ReadError());
    const auto cell = static_cast<std::size_t>(row - dataset.WindowBegin());
    for (int c = 0; c < columns; ++c) {
      const host::Column& column = dataset.At(c);
      const FieldType type = types[static_cast<std::size_t>(c)];
      if (type == FieldType::kString) {
        writer.Field(column.Text(static_cast<int32_t>(cell)), c == 0);
        continue;
      }
      const double value = column.fNumbers[cell];
      if (value == MCMV::gMissingValue) {
        writer.PlainField({}, c == 0);
      } else if (type == FieldType::kNumber || type == FieldType::kInteger) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        writer.PlainField(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), c == 0);
      } else {
        writer.PlainField(FieldCellText(type, value), c == 0);
      }
    }
    // A line with nothing on it is no record: a lone empty field is written as "".
    if (columns == 1 && writer.EndsWithEmptyRecord()) writer.PlainField("\"\"", /*first=*/true);
    VD_RETURN_IF_ERROR(writer.EndRecord());
  }
  return writer.Flush();
}

// Properties of a field that the loader reads and the writer writes afresh, or that describe how
// the loaded file wrote its numbers (the saved file writes them plainly: "1234.5"); every other
// property of the loaded field (description, constraints, unknown ones) is carried over; the
// width is written as no constraint of its own, so a user's maxLength stays as it was.
constexpr const char* kWrittenFieldKeys[] = {"name",          "type",        "format",
                                             "title",         "measure",     "width",
                                             "decimals",      "categories",  "categoriesOrdered",
                                             "missingValues", "attributes",  "trueValues",
                                             "falseValues",   "decimalChar", "groupChar",
                                             "bareNumber"};
// Properties of the resource that describe the file as it was read (its place, dialect, size and
// checksum) or that the writer writes afresh.
constexpr const char* kWrittenResourceKeys[] = {"path",       "data",    "dialect",   "bytes",       "hash",
                                                "encoding",   "format",  "mediatype", "compression", "schema",
                                                "attributes", "splitBy", "weightBy"};

// A string field's format (email, uri, ...) says what its values are, not how the file wrote
// them: it stays while the field stays a string.
bool KeepsFormat(const json& loaded, const json& written) {
  const bool was_string = !loaded.contains("type") || loaded["type"] == "string";
  return was_string && written["type"] == "string" && loaded.contains("format");
}

json MergedField(json loaded, const json& written) {
  const json format = KeepsFormat(loaded, written) ? loaded["format"] : json();
  for (const char* key : kWrittenFieldKeys) loaded.erase(key);
  if (!format.is_null()) loaded["format"] = format;
  json constraints =
      loaded.contains("constraints") && loaded["constraints"].is_object() ? loaded["constraints"] : json::object();
  for (const auto& [key, value] : written.items()) loaded[key] = value;
  if (written.contains("constraints")) constraints.update(written["constraints"]);
  if (constraints.empty()) {
    loaded.erase("constraints");
  } else {
    loaded["constraints"] = constraints;
  }
  return loaded;
}

// Field names of the loaded descriptor, and the names its renamed fields are written under now.
using FieldRenames = std::unordered_map<std::string, std::string>;

// A key of the loaded schema (one field name or a list) with the fields' names as written now.
void RenameKey(json& key, const FieldRenames& renames) {
  if (key.is_string()) {
    const auto found = renames.find(key.get<std::string>());
    if (found != renames.end()) key = found->second;
  } else if (key.is_array()) {
    for (json& name : key) RenameKey(name, renames);
  }
}

// The schema's keys follow the fields renamed: primaryKey, uniqueKeys, and the fields of its
// foreign keys (with those they reference in the same resource).
void RenameKeys(json& schema, const FieldRenames& renames) {
  if (schema.contains("primaryKey")) RenameKey(schema["primaryKey"], renames);
  if (schema.contains("uniqueKeys") && schema["uniqueKeys"].is_array()) {
    for (json& key : schema["uniqueKeys"]) RenameKey(key, renames);
  }
  if (!schema.contains("foreignKeys") || !schema["foreignKeys"].is_array()) return;
  for (json& foreign : schema["foreignKeys"]) {
    if (!foreign.is_object()) continue;
    if (foreign.contains("fields")) RenameKey(foreign["fields"], renames);
    if (!foreign.contains("reference") || !foreign["reference"].is_object()) continue;
    json& reference = foreign["reference"];
    const bool self = !reference.contains("resource") || reference["resource"] == "";
    if (self && reference.contains("fields")) RenameKey(reference["fields"], renames);
  }
}

json MergedSchema(json loaded, const json& written, const host::Dataset& dataset) {
  if (!loaded.is_object()) return written;
  FieldRenames renames;
  std::unordered_map<std::string, std::string> field_of_variable;
  for (const auto& [field, variable] : dataset.fRenamedFields) {
    renames.emplace(field, variable);
    field_of_variable.emplace(variable, field);
  }
  std::unordered_map<std::string, const json*> loaded_fields;
  if (loaded.contains("fields") && loaded["fields"].is_array()) {
    for (const json& field : loaded["fields"]) {
      if (field.is_object() && field.contains("name") && field["name"].is_string()) {
        loaded_fields.emplace(field["name"].get<std::string>(), &field);
      }
    }
  }
  json fields = json::array();
  for (const json& field : written["fields"]) {
    const std::string& name = field["name"].get_ref<const std::string&>();
    const auto renamed = field_of_variable.find(name);
    const auto found = loaded_fields.find(renamed == field_of_variable.end() ? name : renamed->second);
    fields.push_back(found == loaded_fields.end() ? field : MergedField(*found->second, field));
  }
  loaded["fields"] = std::move(fields);
  loaded["missingValues"] = written["missingValues"];
  RenameKeys(loaded, renames);
  return loaded;
}

// The package as loaded, with the resource that was read replaced by what is written now: the
// package's title, licenses, other resources and unknown properties are kept, and so are the
// properties of the resource and its fields that this program does not model.
json MergedDescriptor(const host::Dataset& dataset, json written) {
  if (dataset.fSourceDescriptor.empty()) return written;
  json package = json::parse(dataset.fSourceDescriptor, nullptr, /*allow_exceptions=*/false);
  const auto index = static_cast<std::size_t>(dataset.fSourceResource);
  if (!package.is_object() || !package.contains("resources") || !package["resources"].is_array() ||
      dataset.fSourceResource < 0 || index >= package["resources"].size() || !package["resources"][index].is_object()) {
    return written;
  }
  json& resource = package["resources"][index];
  const json& written_resource = written["resources"][0];
  json loaded_schema = resource.contains("schema") ? resource["schema"] : json();
  if (!dataset.fSourceSchema.empty()) {
    loaded_schema = json::parse(dataset.fSourceSchema, nullptr, /*allow_exceptions=*/false);
  }
  for (const char* key : kWrittenResourceKeys) resource.erase(key);
  for (const auto& [key, value] : written_resource.items()) {
    if (key == "name" && resource.contains("name")) continue;
    resource[key] = key == "schema" ? MergedSchema(loaded_schema, value, dataset) : value;
  }
  if (!package.contains("name")) package["name"] = written["name"];
  return package;
}

}  // namespace

std::vector<std::string> SavedFilePaths(const host::Dataset& dataset, const std::string& dir) {
  return {(fs::path(dir) / DataFileName(dataset)).string(), (fs::path(dir) / "datapackage.json").string()};
}

Status WriteDataPackage(host::Dataset& dataset, const std::string& dir, const SaveOptions& options) {
  // 1. The folder, and no file of the package about to replace a file the dataset came from. A
  //    save that does not happen leaves no trace, not even the folders it made: they are
  //    destroyed after the temporary files in them.
  CreatedFolders folders;
  VD_RETURN_IF_ERROR(folders.Create(dir));
  const std::vector<std::string> targets = SavedFilePaths(dataset, dir);
  for (const std::string& target : targets) {
    VD_RETURN_IF_ERROR(CheckNotAnInput(target, "saved data package", dataset.fSourceFiles));
  }
  FolderLock lock;
  VD_RETURN_IF_ERROR(lock.Take(dir, options.fStopRequested));

  // 2. Both files under temporary names.
  const std::vector<FieldType> types = FieldTypes(dataset, options.fStopRequested);
  if (types.size() != static_cast<std::size_t>(dataset.ColumnCount())) return Stopped(dir);
  const std::string file_name = DataFileName(dataset);
  TempFile csv(targets[0]);
  VD_RETURN_IF_ERROR(csv.status());
  VD_RETURN_IF_ERROR(WriteCsv(dataset, types, csv, options, dir));
  VD_RETURN_IF_ERROR(csv.Close());

  TempFile descriptor(targets[1]);
  VD_RETURN_IF_ERROR(descriptor.status());
  // Loading refuses text that is not UTF-8; should some still arrive, it is replaced, not thrown.
  DescriptorOptions described;
  described.fPath = file_name;
  described.fTypes = types;
  described.fEncoding = "utf-8";
  const json package = MergedDescriptor(dataset, DescriptorFor(dataset, described));
  VD_RETURN_IF_ERROR(descriptor.Write(DescriptorText(package)));
  VD_RETURN_IF_ERROR(descriptor.Close());

  // 3. A stop asked for until now leaves the folder as it was.
  if (options.fBeforeCommit) options.fBeforeCommit();
  if (options.fStopRequested && options.fStopRequested()) return Stopped(dir);

  // 4. Both into place, the data first, then its description, with no interrupt in between.
  InterruptsHeld held;
  VD_RETURN_IF_ERROR(csv.Commit());
  VD_RETURN_IF_ERROR(descriptor.Commit());
  folders.Keep();
  return Status::Ok();
}

}  // namespace host::io

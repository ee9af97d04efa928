#include "app/DescribeCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/DescribeFields.h"
#include "app/Runner.h"
#include "app/StopSignal.h"
#include "app/ThreadsOption.h"
#include "host/Executor.h"
#include "host/Printable.h"
#include "host/io/CsvReader.h"
#include "host/io/CsvValues.h"
#include "host/io/DataPackageFile.h"
#include "host/io/DescriptorText.h"
#include "host/io/FileIdentity.h"
#include "host/io/PackageDescriptor.h"
#include "host/io/TempFile.h"
#include "host/io/TextEncoding.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using host::Status;

Status Fail(const std::string& message) {
  std::cerr << "validatedata: " << message << "\n";
  return Status::Invalid(message);
}

// The encoding a descriptor declares for a file read as `converted` (LoadReport::fConverted).
std::string EncodingName(const std::string& converted) {
  if (converted == "Latin-1") return "iso-8859-1";
  if (converted.rfind("UTF-16", 0) == 0) return "utf-16";
  return {};
}

// The descriptor of the file `fileName`, read as `report` says, its fields named `names`
// (DescribedNames); `encoding` the file's when it is to be declared.
std::string Descriptor(host::Dataset& data, const host::io::LoadReport& report, const std::vector<std::string>& names,
                       const std::string& fileName, const std::string& encoding) {
  host::io::DescriptorOptions options;
  options.fPath = fileName;
  options.fTypes = host::io::FieldTypes(data);
  options.fEncoding = encoding;
  options.fDelimiter = report.fDelimiter;
  for (int index = 0; index < data.ColumnCount(); ++index) {
    options.fReadings.push_back(DescribedReading(data, report, index, names[static_cast<std::size_t>(index)]));
  }
  return host::io::DescriptorText(host::io::DescriptorFor(data, options));
}

// A header name as a CSV field: quoted when it holds the delimiter, a quote, a line end or
// blanks at either end.
std::string HeaderField(const std::string& name, char delimiter) {
  const bool quoted = name.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos ||
                      (!name.empty() && (name.front() == ' ' || name.back() == ' '));
  if (!quoted) return name;
  std::string field = "\"";
  for (char c : name) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

// Copies the data file as UTF-8 with the fields' names in its header into a temporary file
// beside `file`'s final name.
Status WriteData(const std::string& path, const std::vector<std::string>& names, char delimiter,
                 host::io::TextEncoding encoding, host::io::TempFile& file) {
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
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (index > 0) header += delimiter;
    header += HeaderField(names[index], delimiter);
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

// A descriptor or data file already in the folder, which a description would replace: the user
// may have edited it since it was written. "" when there is none.
std::string ExistingTarget(const fs::path& dir, const std::string& file_name) {
  for (const std::string& name :
       {std::string("datapackage.json"), std::string("datapackage.yaml"), std::string("datapackage.yml"), file_name}) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(dir / name, error))) return (dir / name).string();
  }
  return {};
}

// Both files under temporary names created afresh in the folder (never through a link that
// stands there), under the folder's lock, then renamed into place together: a describe that
// fails leaves the folder as it was, and two at once take turns. Files of an earlier
// description stay unless `replace`.
Status WriteDescription(const std::string& path, const std::vector<std::string>& names, char delimiter,
                        host::io::TextEncoding encoding, const fs::path& dir, const std::string& file_name,
                        const std::string& text, bool replace) {
  // A description not written leaves no folder of its own behind.
  host::io::CreatedFolders folders;
  VD_RETURN_IF_ERROR(folders.Create(dir.string()));
  host::io::FolderLock lock;
  VD_RETURN_IF_ERROR(lock.Take(dir.string()));
  if (const std::string existing = ExistingTarget(dir, file_name); !existing.empty() && !replace) {
    return Status::Invalid(fmt::format(
        "{} exists; describe replaces no package a user may have edited (give --force to replace it)", existing));
  }
  host::io::TempFile data_file((dir / file_name).string());
  VD_RETURN_IF_ERROR(data_file.status());
  VD_RETURN_IF_ERROR(WriteData(path, names, delimiter, encoding, data_file));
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

// A column whose field cannot be named as the header names it (a name repeated) is said: the
// printed descriptor then matches a copy whose header names it so, not the file itself.
void NoteHeaderMismatch(const std::string& path, const host::io::LoadReport& report,
                        const std::vector<std::string>& names) {
  for (const host::io::Renaming& renaming : report.fRenamings) {
    const std::string& name = names[static_cast<std::size_t>(renaming.fColumn)];
    if (renaming.fOriginal.empty() || name == renaming.fOriginal) continue;
    std::cerr << fmt::format(
        "validatedata: note: {}: column {} repeats the name '{}'; its field is named {}, so the descriptor reads "
        "a copy whose header says so (--out writes one), not this file\n",
        path, renaming.fColumn + 1, host::Printable(renaming.fOriginal), name);
  }
}

}  // namespace

int RunDescribe(const DescribeOptions& options) {
  // 1. Read the file as a run would.
  std::string extension = fs::path(options.fDataPath).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".json" || host::io::IsYamlPath(options.fDataPath)) {
    std::cerr << fmt::format("validatedata: {}: describe reads a bare CSV file, not a data package\n",
                             options.fDataPath);
    return kExitUsage;
  }
  host::Executor executor(RunThreads(options.fThreads));
  host::io::LoadOptions load;
  load.fpExecutor = &executor;
  load.fStopRequested = StopRequested;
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

  // A stop asked for while the file was read writes nothing.
  if (StopRequested()) {
    std::cerr << "validatedata: stopped; nothing was written\n";
    return kExitCommandFailed;
  }

  // 2. The descriptor of the file as it is (its header's names, its encoding), printed; or, with
  //    --out, of a UTF-8 copy whose header names every field, written beside it.
  const std::string file_name = fs::path(options.fDataPath).filename().string();
  const std::vector<std::string> names = DescribedNames(**loaded, report);
  // The copy that --out writes is UTF-8, which a descriptor need not say.
  const std::string text = Descriptor(**loaded, report, names, file_name,
                                      options.fOutDir.empty() ? EncodingName(report.fConverted) : std::string());
  if (options.fOutDir.empty()) {
    NoteHeaderMismatch(options.fDataPath, report, names);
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
  const Status written = WriteDescription(options.fDataPath, names, report.fDelimiter, load.fEncoding,
                                          fs::path(options.fOutDir), file_name, text, options.fForce);
  if (!written.ok()) {
    std::cerr << "validatedata: " << host::Printable(written.message()) << "\n";
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace app

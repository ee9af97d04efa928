#include "host/io/LoadReport.h"

#include <fmt/format.h>

#include <filesystem>

#include "host/Printable.h"
#include "host/io/CsvDialect.h"

namespace host::io {

std::vector<std::string> LoadReport::Notes(const std::string& path) const {
  std::vector<std::string> notes;
  if (!fConverted.empty()) notes.push_back(fmt::format("{}: the text was read as {}", path, fConverted));
  if (fSepLine != '\0') {
    notes.push_back(fmt::format(
        "{}: its first line, sep={}, names the delimiter and is not read as data{}", path,
        Printable(std::string_view(&fSepLine, 1)),
        fSepLine == fDelimiter ? ""
                               : fmt::format(" (fields are separated by {}, as given)", DelimiterName(fDelimiter))));
  } else if (fDelimiter != ',') {
    notes.push_back(fmt::format("{}: fields are separated by {}{}", path, DelimiterName(fDelimiter),
                                fDelimiterDetected ? " (found from the first lines)" : ""));
  }
  if (fDecimalCommaDetected) {
    notes.push_back(
        fmt::format("{}: numbers are written with a decimal comma (found from the first lines; "
                    "--decimal . reads them otherwise)",
                    path));
  }
  for (const Renaming& renaming : fRenamings) {
    notes.push_back(
        renaming.fOriginal.empty()
            ? fmt::format("{}: column {} has no name; it is named {}", path, renaming.fColumn + 1, renaming.fName)
            : fmt::format("{}: column {} '{}' is named {} (the original name is its label)", path, renaming.fColumn + 1,
                          renaming.fOriginal, renaming.fName));
  }
  if (fRowProblems.Count() > 0) notes.push_back(RowProblemsNote(path));
  return notes;
}

std::string LoadReport::RowProblemsNote(const std::string& path) const {
  const int64_t count = fRowProblems.Count();
  const int64_t cases = fRowProblems.Cases();
  const std::string where =
      fDataFile.empty() ? path : fmt::format("{}: {}", path, std::filesystem::path(fDataFile).filename().string());
  std::string note = fmt::format("{}: {} {} in {} {} read as missing values", where, count,
                                 count == 1 ? "problem" : "problems", cases, cases == 1 ? "row" : "rows");
  if (!fRowProblems.Listed().empty()) {
    const RowProblem& first = fRowProblems.Listed().front();
    note += fmt::format("; the first, line {}: {}", first.fLine, Printable(first.fProblem));
  }
  return note + "; --strict refuses such a file";
}

}  // namespace host::io

#include "host/io/LoadReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "host/Printable.h"
#include "host/io/ColumnBuilder.h"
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
    if (!fDescriptor.empty()) {
      notes.push_back(fmt::format("{}: field {} '{}' is named {} ({})", path, renaming.fColumn + 1, renaming.fOriginal,
                                  renaming.fName,
                                  renaming.fTitled ? "its title is its label" : "the original name is its label"));
      continue;
    }
    notes.push_back(
        renaming.fOriginal.empty()
            ? fmt::format("{}: column {} has no name; it is named {}", path, renaming.fColumn + 1, renaming.fName)
            : fmt::format("{}: column {} '{}' is named {} (the original name is its label)", path, renaming.fColumn + 1,
                          renaming.fOriginal, renaming.fName));
  }
  for (const BareTokens& bare : fBareTokens) {
    std::string tokens;
    for (const std::string& token : bare.fTokens) tokens += (tokens.empty() ? "" : ", ") + Printable(token);
    notes.push_back(fmt::format(
        "{}: column {} holds texts, none of them quoted; its {} cells {} are read as missing (--missing without {} "
        "keeps them as texts)",
        path, bare.fColumn, bare.fCells, tokens, bare.fTokens.size() == 1 ? "it" : "them"));
  }
  for (const ColumnCells& column : fRestyled) {
    notes.push_back(fmt::format("{}: column {} writes its numbers {} (first on line {}: {}); they are read as numbers",
                                path, column.fColumn,
                                column.fDecimalComma ? "with a decimal comma" : "with commas grouping the digits",
                                column.fLine, Quoted(column.fText)));
  }
  for (const ColumnCells& column : fFewTexts) {
    notes.push_back(fmt::format(
        "{}: column {} is read as texts because {} of its cells {} not a number (the first on line {}: {}); {} {} "
        "numbers",
        path, column.fColumn, column.fCells, column.fCells == 1 ? "is" : "are", column.fLine, Quoted(column.fText),
        column.fNumbers, column.fNumbers == 1 ? "is" : "are"));
  }
  if (fTokensGiven) {
    std::vector<bool> met(fTokens.size(), false);
    for (const std::vector<std::string>& found : fMissingFound) {
      for (std::size_t k = 0; k < fTokens.size(); ++k) {
        met[k] = met[k] || std::find(found.begin(), found.end(), fTokens[k]) != found.end();
      }
    }
    for (std::size_t k = 0; k < fTokens.size(); ++k) {
      if (!met[k]) {
        notes.push_back(fmt::format("{}: the missing-value token '{}' given by --missing matched no cell", path,
                                    Printable(fTokens[k])));
      }
    }
  }
  for (const std::string& note : fSchemaNotes) notes.push_back(fmt::format("{}: {}", path, note));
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

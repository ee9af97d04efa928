#include "host/io/LoadReport.h"

#include <fmt/format.h>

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
  for (const std::string& note : fSchemaNotes) notes.push_back(fmt::format("{}: {}", path, note));
  return notes;
}

}  // namespace host::io

#pragma once
// What loading a bare CSV file inferred and changed, for the user to be told (the report and
// standard error) and for `describe` to write down.
#include <string>
#include <vector>

#include "host/io/NameRepair.h"

namespace host::io {

struct LoadReport {
  char fDelimiter = ',';
  bool fDelimiterDetected = false;  // found from the first lines, not given
  char fSepLine = '\0';             // the delimiter a first line "sep=;" named, '\0' none
  bool fDecimalComma = false;
  bool fDecimalCommaDetected = false;  // found from the first lines, not given
  std::string fConverted;              // the encoding the text was converted from, "" none
  std::vector<Renaming> fRenamings;
  // Per column: the missing-value tokens met in it while it was numeric (in the order of the
  // token list); empty for string columns.
  std::vector<std::vector<std::string>> fMissingFound;
  // Per column: whether a number was written with its digits grouped ("1.234,5").
  std::vector<bool> fGrouped;
  // A data package: its descriptor, whose fields fRenamings then lists, and the other things
  // its loading tells (a field's format that is not checked), each a sentence about the
  // descriptor.
  std::string fDescriptor;
  std::vector<std::string> fSchemaNotes;

  // One sentence per thing the user should know: the delimiter when it is not a comma, a decimal
  // comma found, the encoding converted from, each renaming; of a data package, each field
  // renamed and the schema's notes. `path` names the file read: the data file, or the descriptor.
  std::vector<std::string> Notes(const std::string& path) const;
  // The file that Notes are about: `dataPath` for a bare CSV file, else the descriptor.
  const std::string& NotesFile(const std::string& dataPath) const {
    return fDescriptor.empty() ? dataPath : fDescriptor;
  }
};

}  // namespace host::io

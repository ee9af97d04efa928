#pragma once
// What loading a bare CSV file inferred and changed, and what rows of any CSV table could not be
// read as they are, for the user to be told (the report and standard error) and for `describe`
// to write down.
#include <string>
#include <vector>

#include "host/io/NameRepair.h"
#include "host/io/RowProblems.h"
#include "host/output/MessageText.h"

namespace host::io {

struct LoadReport {
  char fDelimiter = ',';
  bool fDelimiterDetected = false;  // found from the first lines, not given
  char fSepLine = '\0';             // the delimiter a first line "sep=;" named, '\0' none
  bool fDecimalComma = false;
  bool fDecimalCommaDetected = false;  // found from the first lines, not given
  std::string fConverted;              // the encoding the text was converted from, "" none
  std::vector<Renaming> fRenamings;
  // Per column: the missing-value tokens met in it (in the order of the token list); in a text
  // column, those met unquoted, which were read as missing.
  std::vector<std::vector<std::string>> fMissingFound;
  // Per column: the char that grouped the digits of a number ("1.234,5"), '\0' none; whether
  // numbers are written with a decimal comma.
  std::vector<char> fGroupChars;
  std::vector<bool> fDecimalCommas;
  // The missing-value tokens, and whether --missing gave them (a token no cell matched is then
  // worth a note).
  std::vector<std::string> fTokens;
  bool fTokensGiven = false;
  // Text columns that quote none of their cells yet hold bare missing-value tokens: read as
  // missing, as pandas reads them, which a text may not have meant ("NA" for Namibia).
  struct BareTokens {
    std::string fColumn;
    int64_t fCells = 0;
    std::vector<std::string> fTokens;
  };
  std::vector<BareTokens> fBareTokens;
  // Columns found, from all their cells, to hold numbers written another way than plain
  // (fDecimalComma: with a decimal comma, else with commas grouping digits), and columns that
  // hold texts because of a few cells (fCells of them, fNumbers cells numbers): the first such
  // cell, its line and text.
  struct ColumnCells {
    std::string fColumn;
    int64_t fCells = 0;
    int64_t fLine = 0;
    std::string fText;
    bool fDecimalComma = false;
    int64_t fNumbers = 0;
  };
  std::vector<ColumnCells> fRestyled;
  std::vector<ColumnCells> fFewTexts;

  // A data package: its descriptor, whose fields fRenamings then lists, and the other things
  // its loading tells (a field's format that is not checked), each a sentence about the
  // descriptor.
  std::string fDescriptor;
  std::vector<host::output::MessageText> fSchemaNotes;
  // Rows and cells not read as the table describes them, read as missing instead; the listed
  // ones with their lines.
  RowProblems fRowProblems;
  // A data package's CSV file, which the package's path does not name; "" for a bare file.
  std::string fDataFile;

  // One sentence per thing the user should know: the delimiter when it is not a comma, a decimal
  // comma found, the encoding converted from, each renaming, missing-value tokens read in text
  // columns that quote nothing, tokens given that matched no cell, number styles found and
  // columns of texts because of a few cells, rows and cells not read; of a data package, each
  // field renamed and the schema's notes. `path` names the file read: the data file, or the
  // descriptor.
  std::vector<host::output::MessageText> NoteMessages() const;
  // The same, each as a sentence after `path`.
  std::vector<std::string> Notes(const std::string& path) const;
  // The place the notes name: the file read.
  static host::output::MessagePlace NotesPlace(const std::string& path);
  // The file that Notes are about: `dataPath` for a bare CSV file, else the descriptor.
  const std::string& NotesFile(const std::string& dataPath) const {
    return fDescriptor.empty() ? dataPath : fDescriptor;
  }
  // The sentence about the rows and cells read as missing, with the first of them.
  host::output::MessageText RowProblemsMessage() const;
  std::string RowProblemsNote(const std::string& path) const;
};

}  // namespace host::io

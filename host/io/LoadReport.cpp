/*
 * Turns the facts a load recorded into notes for the user. NoteMessages walks them in a fixed
 * order and builds message keys whose ^n marks are filled from an argument list, choosing singular
 * or plural wording by the counts. Notes renders each message with a place that names only the
 * file. RowProblemsMessage chooses the row-problem wording along three independent choices, and
 * RowProblemsNote renders that one note on its own.
 */
#include "host/io/LoadReport.h"

#include <algorithm>
#include <filesystem>

#include "host/Printable.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvDialect.h"

namespace host::io {

using host::output::MessagePlace;
using host::output::MessageText;

std::vector<MessageText> LoadReport::NoteMessages() const {
  std::vector<MessageText> notes;
  // An empty fConverted gives no note; otherwise it fills ^1.
  if (!fConverted.empty()) notes.push_back({"the text was read as ^1...", {fConverted}});
  // A '\0' fSepLine means there was no sep= line. When the sep= delimiter differs from the one
  // actually used, the note also names the one used.
  if (fSepLine != '\0') {
    const std::string sep = Printable(std::string_view(&fSepLine, 1));
    notes.push_back(fSepLine == fDelimiter
                        ? MessageText{"its first line, sep=^1, names the delimiter and is not read as data...", {sep}}
                        : MessageText{"its first line, sep=^1, names the delimiter and is not read as data (fields "
                                      "are separated by ^2, as given)...",
                                      {sep, DelimiterName(fDelimiter)}});
  } else if (fDelimiter != ',') {
    // This note is given only without a sep= line and only for a delimiter other than a comma, and
    // the wording says whether the delimiter was detected.
    notes.push_back({fDelimiterDetected ? "fields are separated by ^1 (found from the first lines)..."
                                        : "fields are separated by ^1...",
                     {DelimiterName(fDelimiter)}});
  }
  if (fDecimalCommaDetected) {
    notes.push_back(
        {"numbers are written with a decimal comma (found from the first lines; --decimal . reads them otherwise)...",
         {}});
  }
  // fColumn counts from zero and is shown from one, so fColumn 0 reads "field 1". With a
  // descriptor the wording speaks of fields and says whether a title gave the name. Without one,
  // an empty original means the column had no name.
  for (const Renaming& renaming : fRenamings) {
    const std::string column = std::to_string(renaming.fColumn + 1);
    if (!fDescriptor.empty()) {
      notes.push_back({renaming.fTitled ? "field ^1 '^2' is named ^3 (its title is its label)..."
                                        : "field ^1 '^2' is named ^3 (the original name is its label)...",
                       {column, renaming.fOriginal, renaming.fName}});
    } else if (renaming.fOriginal.empty()) {
      notes.push_back({"column ^1 has no name; it is named ^2...", {column, renaming.fName}});
    } else {
      notes.push_back({"column ^1 '^2' is named ^3 (the original name is its label)...",
                       {column, renaming.fOriginal, renaming.fName}});
    }
  }
  for (const BareTokens& bare : fBareTokens) {
    std::string tokens;
    // The tokens are joined with ", " after Printable, so {"NA", "-"} gives "NA, -". The token
    // count chooses between "it" and "them".
    for (const std::string& token : bare.fTokens) tokens += (tokens.empty() ? "" : ", ") + Printable(token);
    notes.push_back({bare.fTokens.size() == 1 ? "column ^1 holds texts, none of them quoted; its ^2 cells ^3 are read "
                                                "as missing (--missing without it keeps them as texts)..."
                                              : "column ^1 holds texts, none of them quoted; its ^2 cells ^3 are read "
                                                "as missing (--missing without them keeps them as texts)...",
                     {bare.fColumn, std::to_string(bare.fCells), tokens}});
  }
  // Each restyled column is reported once with its first such cell, and fDecimalComma tells
  // decimal commas from digit grouping.
  for (const ColumnCells& column : fRestyled) {
    notes.push_back({column.fDecimalComma ? "column ^1 writes its numbers with a decimal comma (first on line ^2: "
                                            "^3); they are read as numbers..."
                                          : "column ^1 writes its numbers with commas grouping the digits (first on "
                                            "line ^2: ^3); they are read as numbers...",
                     {column.fColumn, std::to_string(column.fLine), Quoted(column.fText)}});
  }
  for (const ColumnCells& column : fFewTexts) {
    // Two plural choices pick one of four keys. With fCells 3 and fNumbers 1 the note reads "3 of
    // its cells are not a number ... 1 is a number".
    const char* key =
        column.fCells == 1
            ? (column.fNumbers == 1 ? "column ^1 is read as texts because ^2 of its cells is not a number (the first "
                                      "on line ^3: ^4); ^5 is a number..."
                                    : "column ^1 is read as texts because ^2 of its cells is not a number (the first "
                                      "on line ^3: ^4); ^5 are numbers...")
            : (column.fNumbers == 1 ? "column ^1 is read as texts because ^2 of its cells are not a number (the first "
                                      "on line ^3: ^4); ^5 is a number..."
                                    : "column ^1 is read as texts because ^2 of its cells are not a number (the first "
                                      "on line ^3: ^4); ^5 are numbers...");
    notes.push_back({key,
                     {column.fColumn, std::to_string(column.fCells), std::to_string(column.fLine), Quoted(column.fText),
                      std::to_string(column.fNumbers)}});
  }
  // This runs only when --missing gave tokens. A token counts as met if any list in fMissingFound
  // holds it, and each token never met gets its own note. With tokens {"NA", "."} and found lists
  // {{"NA"}}, only "." is reported.
  if (fTokensGiven) {
    std::vector<bool> met(fTokens.size(), false);
    for (const std::vector<std::string>& found : fMissingFound) {
      for (std::size_t k = 0; k < fTokens.size(); ++k) {
        met[k] = met[k] || std::find(found.begin(), found.end(), fTokens[k]) != found.end();
      }
    }
    for (std::size_t k = 0; k < fTokens.size(); ++k) {
      if (!met[k]) {
        notes.push_back(
            {"the missing-value token '^1' given by --missing matched no cell...", {Printable(fTokens[k])}});
      }
    }
  }
  // Schema notes follow in the order they were recorded. The row-problem note comes last, and only
  // when at least one problem was counted.
  for (const MessageText& note : fSchemaNotes) notes.push_back(note);
  if (fRowProblems.Count() > 0) notes.push_back(RowProblemsMessage());
  return notes;
}

std::vector<std::string> LoadReport::Notes(const std::string& path) const {
  std::vector<std::string> notes;
  // Every note shares a place that carries the file path alone.
  for (const MessageText& note : NoteMessages()) notes.push_back(RenderMessage(note, NotesPlace(path)));
  return notes;
}

// Only fFile is set; every other field of the place keeps its default.
MessagePlace LoadReport::NotesPlace(const std::string& path) {
  MessagePlace place;
  place.fFile = path;
  return place;
}

MessageText LoadReport::RowProblemsMessage() const {
  // The key by whether a package's CSV file is named first, whether the first problem is listed,
  // and the counts' forms. Each problem is in a row, so there are never fewer problems than rows:
  // one problem in one row, several in one row, several in several.
  static constexpr const char* kKeys[2][2][3] = {
      {{"^1 problem in ^2 row read as missing values; --strict refuses such a file...",
        "^1 problems in ^2 row read as missing values; --strict refuses such a file...",
        "^1 problems in ^2 rows read as missing values; --strict refuses such a file..."},
       {"^1 problem in ^2 row read as missing values; the first, line ^3: ^4; --strict refuses such a file...",
        "^1 problems in ^2 row read as missing values; the first, line ^3: ^4; --strict refuses such a file...",
        "^1 problems in ^2 rows read as missing values; the first, line ^3: ^4; --strict refuses such a file..."}},
      {{"^1: ^2 problem in ^3 row read as missing values; --strict refuses such a file...",
        "^1: ^2 problems in ^3 row read as missing values; --strict refuses such a file...",
        "^1: ^2 problems in ^3 rows read as missing values; --strict refuses such a file..."},
       {"^1: ^2 problem in ^3 row read as missing values; the first, line ^4: ^5; --strict refuses such a file...",
        "^1: ^2 problems in ^3 row read as missing values; the first, line ^4: ^5; --strict refuses such a file...",
        "^1: ^2 problems in ^3 rows read as missing values; the first, line ^4: ^5; --strict refuses such a "
        "file..."}}};
  // The form index is 0 for one problem, 1 for several problems in one row, and 2 otherwise. For
  // example, count 5 with cases 3 gives form 2, "5 problems in 3 rows".
  const int64_t count = fRowProblems.Count();
  const int64_t cases = fRowProblems.Cases();
  const bool named = !fDataFile.empty();
  const bool first = !fRowProblems.Listed().empty();
  const int form = count == 1 ? 0 : cases == 1 ? 1 : 2;
  // A named data file takes ^1, which shifts every later argument up by one. A listed first
  // problem adds its line and text as the last two arguments.
  const char* key = kKeys[named][first][form];
  MessageText message{key, {}};
  // Only the file's name is shown, not its folder.
  if (named) message.fArgs.push_back(std::filesystem::path(fDataFile).filename().string());
  message.fArgs.push_back(std::to_string(count));
  message.fArgs.push_back(std::to_string(cases));
  if (first) {
    const RowProblem& problem = fRowProblems.Listed().front();
    message.fArgs.push_back(std::to_string(problem.fLine));
    message.fArgs.push_back(Printable(problem.fProblem));
  }
  return message;
}

// This renders the same note that Notes ends with, but on its own.
std::string LoadReport::RowProblemsNote(const std::string& path) const {
  return RenderMessage(RowProblemsMessage(), NotesPlace(path));
}

}  // namespace host::io

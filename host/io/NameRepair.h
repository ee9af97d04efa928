#pragma once
// Header names of a bare CSV file made into variable names that a command can write.
#include <string>
#include <vector>

namespace host::io {

struct Renaming {
  int fColumn = 0;        // 0-based
  std::string fOriginal;  // as the header has it ("" for an empty header)
  std::string fName;      // the variable's name
  bool fTitled = false;   // a data package's field whose title stays its label
};

// Names for the header `names`, in order: a name the command syntax can write stays as it is;
// an empty or blank one becomes "column<n>" (n its 1-based column); any other, blanks around it
// dropped, gets '_' for every character a name cannot hold, a "v" before a leading digit, '_' or
// '.', a '_' after a reserved word or a trailing '.', and is cut to 64 bytes. A new name differs, without regard
// to case, from every other name ("_2", "_3", ... added when needed); so does a name that an
// earlier column has already, without regard to case (spreadsheets and R allow two "Total"
// columns). Each change is listed in `renamings`.
std::vector<std::string> RepairNames(const std::vector<std::string>& names, std::vector<Renaming>& renamings);

}  // namespace host::io

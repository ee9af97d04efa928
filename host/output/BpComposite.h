#pragma once
#include <string>

#include "host/output/BpCellText.h"

// A text made from a template and arguments.
//   ^k or %k outside brackets: argument k (from 1).
//   [first:following:last]N: repeats over the entries of list argument N. The entries of a list
//   are added flat; a piece's highest placeholder number gives the size of one entry. `first`
//   renders the first entry with %k (when it has no placeholder it is a prefix that takes no
//   entry), `following` each further entry with ^k, and `last` the last entry with $k or, when it
//   has no placeholder, closes the list.
//   \: is a literal colon; \n (backslash, n) a line break.
class BpComposite : public BpCellText {
 public:
  BpComposite(const std::string& templ, bool localizable);
  void Add(const BpCellText& argument);  // into the open list when one is open
  void Sublist();                        // opens a list argument
  void SplitList();                      // appends the current split's variables and values
  void EndSublist();
  void Finish();
};

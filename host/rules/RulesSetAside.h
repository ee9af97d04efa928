#pragma once
// The default check's way with invalid rules. A command fails on its first invalid rule; the
// default check is a command the user did not write, so it runs without the rules that would fail
// it: each is reported with its error and blanked in the dataset's attributes while the command
// runs (an empty element is no rule, and the other rules keep their numbers).
#include <string>
#include <vector>

#include "host/data/Dataset.h"

namespace host::rules {

class RulesSetAside {
 public:
  // Finds the rules a command would reject, reports each as an error where the run stands and
  // blanks it.
  explicit RulesSetAside(host::Dataset& dataset);
  // Puts the rules back, so that later commands and a saved package have them.
  ~RulesSetAside();
  RulesSetAside(const RulesSetAside&) = delete;
  RulesSetAside& operator=(const RulesSetAside&) = delete;

 private:
  // One element blanked: the variable it belongs to (-1: the dataset), its attribute and its
  // 0-based place, and what it held.
  struct Blanked {
    int fVariable = -1;
    std::string fAttribute;
    std::size_t fElement = 0;
    std::string fValue;
  };
  void Blank(int variable, const std::string& attribute, std::size_t element);

  host::Dataset& fDataset;
  std::vector<Blanked> fBlanked;
};

}  // namespace host::rules

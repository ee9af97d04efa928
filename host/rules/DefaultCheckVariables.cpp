#include "host/rules/DefaultCheckVariables.h"

#include <set>
#include <vector>

#include "host/data/VornVarName.h"

namespace host::rules {

namespace {

bool Marked(const host::VariableInfo& info, const char* attribute) {
  const host::AttributeArray* mark = host::FindAttribute(info.fAttributes, attribute);
  return mark != nullptr && !mark->empty() && UpperAscii(mark->front()) == "YES";
}

}  // namespace

bool IsProgramVariable(const host::VariableInfo& info) {
  return Marked(info, "$VD.RuleOutcomeVar") || Marked(info, "$VD.ComputedVar");
}

std::string DefaultAnalysisVariables(const host::Dataset& dataset) {
  // 1. The variables kept, in column order.
  std::set<int> left_out(dataset.fSplitVars.begin(), dataset.fSplitVars.end());
  for (const std::string& name : dataset.fPrimaryKey) left_out.insert(dataset.Find(name));
  std::vector<int> kept;
  for (int index = 0; index < dataset.ColumnCount(); ++index) {
    if (left_out.count(index) == 0 && !IsProgramVariable(dataset.At(index).fInfo)) kept.push_back(index);
  }

  // 2. Written as names and ranges. A name that is a keyword of the leading subcommand could end
  //    the list where it stands; ALL says the same without it, the command then setting aside
  //    what it never analyses, with its warnings.
  std::string list;
  for (std::size_t first = 0; first < kept.size();) {
    std::size_t last = first;
    while (last + 1 < kept.size() && kept[last + 1] == kept[last] + 1) ++last;
    for (std::size_t k = first; k <= last; ++k) {
      const std::string upper = UpperAscii(dataset.At(kept[k]).fInfo.fName);
      if (upper == "VARIABLES" || upper == "ID" || upper == "CROSSVARRULES") return "ALL";
    }
    const std::string& first_name = dataset.At(kept[first]).fInfo.fName;
    const std::string& last_name = dataset.At(kept[last]).fInfo.fName;
    if (!list.empty()) list += ' ';
    if (last - first >= 2) {
      list += first_name + " TO " + last_name;
    } else {
      list += first_name;
      if (last > first) list += ' ' + last_name;
    }
    first = last + 1;
  }
  return list;
}

}  // namespace host::rules

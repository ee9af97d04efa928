#pragma once
// Helpers shared by the files that write the output tables.
#include <cstddef>
#include <limits>
#include <vector>

#include "validatedata/VDTRuleSpecs.h"

namespace vdt_internal {

inline constexpr const char* kOutputSource = "VDTOutput";

// Shown where an identifier value of a numeric variable is missing: the system-missing value.
inline constexpr double kSysMissingCell = std::numeric_limits<double>::lowest();

// Every table that lists single-variable rules shows the rules without a domain first, then the
// range rules, then the list rules; within each kind the order of the sequence is kept. Calls
// visit(position, rule) for each non-null entry in that order.
template <class Visit>
void VisitRulesByDomain(const std::vector<const VDTRuleSpecs*>& rules, Visit&& visit) {
  for (int kind = 0; kind <= 2; ++kind) {
    for (std::size_t pos = 0; pos < rules.size(); ++pos) {
      const VDTRuleSpecs* rule = rules[pos];
      if (rule != nullptr && rule->GetDomainType() == kind) visit(pos, *rule);
    }
  }
}

}  // namespace vdt_internal

#pragma once
// `validatedata rules`: every rule a dataset carries or its constraints imply, described in
// words, and every problem of every rule at once (not only the first), with its place.
#include <nlohmann/json.hpp>
#include <string>

#include "host/data/Dataset.h"

namespace host::rules {

struct RuleListing {
  nlohmann::ordered_json fJson;  // { "rules": [...], "problems": [...], "warnings": [...], "valid": bool }
  std::string fText;             // the same for reading
  bool fValid = true;
};

RuleListing ListRules(const host::Dataset& dataset);

}  // namespace host::rules

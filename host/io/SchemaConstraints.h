#pragma once
// Table Schema field constraints as rules of the dataset: each constraint of a field becomes a
// rule with a generated label ("age: minimum 0") and outcome variable ("age_min"), appended to
// the dataset's `$VD.` attributes. Constraints a standard rule can state (required, minimum,
// maximum, enum) become standard rules linked to the field; the others (exclusiveMinimum,
// exclusiveMaximum, pattern, minLength, maxLength) cross-variable rules on the field alone.
// A rule already present under the same label (a package saved by this program) is not added
// again. See docs/rules.md for the mapping.
#include <nlohmann/json.hpp>
#include <string>

#include "host/Status.h"
#include "host/data/Dataset.h"

namespace host::io {

// `schema` is the resource's schema object whose fields the dataset's variables came from.
Status AddConstraintRules(const nlohmann::ordered_json& schema, const std::string& source, host::Dataset& dataset);

// The schema's primaryKey (one name or a list of names) into dataset.fPrimaryKey.
Status ReadPrimaryKey(const nlohmann::ordered_json& schema, const std::string& source, host::Dataset& dataset);

}  // namespace host::io

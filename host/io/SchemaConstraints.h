#pragma once
// Table Schema field constraints as rules of the dataset: each constraint of a field becomes a
// rule with a generated label ("age: minimum 0") and outcome variable ("age_min"), appended to
// the dataset's `$VD.` attributes. Constraints a standard rule can state (required, minimum,
// maximum, enum) become standard rules linked to the field; the others (exclusiveMinimum,
// exclusiveMaximum, pattern, minLength, maxLength) cross-variable rules on the field alone,
// listed in dataset.fFieldRules so that a command analysing the field checks them too.
// A rule already present under the same label (a package saved by this program) is not added
// again. A field's `unique` is no rule of a case: it is an identifier check (ReadKeys). See
// docs/rules.md for the mapping.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/output/MessageText.h"

namespace host::io {

// `schema` is the resource's schema object whose fields the dataset's variables came from, one
// each, in order. A string field's `format` (email, uri, uuid, binary) becomes a cross-variable
// rule too; a format not checked is told in `notes` (may be null).
Status AddConstraintRules(const nlohmann::ordered_json& schema, const std::string& source, host::Dataset& dataset,
                          std::vector<host::output::MessageText>* notes = nullptr);

// The schema's primaryKey (one field name or a list of them) into dataset.fPrimaryKey; its
// uniqueKeys and every field with the constraint `unique` into dataset.fUniqueKeys. Keys are
// variable names: they follow a field renamed for the syntax.
Status ReadKeys(const nlohmann::ordered_json& schema, const std::string& source, host::Dataset& dataset);

}  // namespace host::io

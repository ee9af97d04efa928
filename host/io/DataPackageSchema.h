#pragma once
// Table Schema field descriptors to column specifications (variables), and attribute objects to
// host attribute lists. `source` names the descriptor file in messages.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/CsvTable.h"

namespace host::io {

// `schema` is the resource's schema object; its missingValues apply to fields without their own.
Result<std::vector<ColumnSpec>> ColumnsFromSchema(const nlohmann::ordered_json& schema, const std::string& source);

// { "name": ["element 1", "element 2"], ... }; a single text stands for a one-element array.
// `where` prefixes messages ("datapackage.json: field 'x'").
Result<host::AttributeList> AttributesFromJson(const nlohmann::ordered_json& attributes, const std::string& where);

}  // namespace host::io

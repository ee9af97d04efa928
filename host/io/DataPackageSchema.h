#pragma once
// Table Schema field descriptors to column specifications (variables), and attribute objects to
// host attribute lists. `source` names the descriptor file in messages.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/CsvTable.h"
#include "host/io/NameRepair.h"

namespace host::io {

// `schema` is the resource's schema object; its missingValues apply to fields without their own.
// A field name the command syntax cannot write is repaired as a bare CSV file's header is (see
// RepairNames): the variable gets the new name, the column keeps the field's for the header,
// and the label is the field's title or else its name. Each renaming goes to `renamings`.
Result<std::vector<ColumnSpec>> ColumnsFromSchema(const nlohmann::ordered_json& schema, const std::string& source,
                                                  std::vector<Renaming>* renamings = nullptr);

// { "name": ["element 1", "element 2"], ... }; a single text stands for a one-element array.
// `where` prefixes messages ("datapackage.json: field 'x'").
Result<host::AttributeList> AttributesFromJson(const nlohmann::ordered_json& attributes, const std::string& where);

}  // namespace host::io

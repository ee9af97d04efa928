#pragma once
// The Table Schema fields that `describe` writes for the columns of a bare CSV file.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/data/Dataset.h"
#include "host/io/LoadReport.h"

namespace app {

// The name each column's field gets: the header's own text, so that the descriptor matches the
// file's header (loading renames it for the command syntax again, as the bare file's reader
// does); the program's name for a column the header leaves unnamed or whose name it repeats.
std::vector<std::string> DescribedNames(const host::Dataset& data, const host::io::LoadReport& report);

// The field of column `index` of `data`, read from a bare CSV file as `report` says, under
// `name`.
nlohmann::ordered_json DescribedField(const host::Dataset& data, const host::io::LoadReport& report, int index,
                                      const std::string& name);

}  // namespace app

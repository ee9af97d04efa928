#pragma once
// What `describe` says of the columns of a bare CSV file beyond what their variables hold.
#include <string>
#include <vector>

#include "host/data/Dataset.h"
#include "host/io/LoadReport.h"
#include "host/io/PackageDescriptor.h"

namespace app {

// The name each column's field gets: the header's own text, so that the descriptor matches the
// file's header (loading renames it for the command syntax again, as the bare file's reader
// does); the program's name for a column the header leaves unnamed or whose name it repeats.
std::vector<std::string> DescribedNames(const host::Dataset& data, const host::io::LoadReport& report);

// How column `index` of `data` was written in a bare CSV file read as `report` says, its field
// named `name`: the missing-value texts met, a decimal comma or grouped digits, dates written as
// texts, and values proposed as categories.
host::io::FieldReading DescribedReading(const host::Dataset& data, const host::io::LoadReport& report, int index,
                                        const std::string& name);

}  // namespace app

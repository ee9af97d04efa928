#pragma once
// A data package descriptor as the text a saved package holds: JSON indented two blanks a level,
// except that a list of flat objects (a field's categories, {"value": 1, "label": "Group 1"})
// puts each object on one line of its own, and a long list of them does not indent its lines.
// A duplicate-group variable has a value label per group: 5,000 of them spread over four
// indented lines each would spend most of the descriptor on blanks.
#include <nlohmann/json.hpp>
#include <string>

namespace host::io {

// Lists of flat objects longer than this write their lines without indentation.
inline constexpr std::size_t kIndentedFlatObjects = 20;

// Text that parses back as `descriptor`, ending with a line end. Text that is not UTF-8 is
// replaced, not thrown over.
std::string DescriptorText(const nlohmann::ordered_json& descriptor);

}  // namespace host::io

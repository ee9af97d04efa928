#pragma once
// Dates written in a rule's `Format`: the letters yyyy, mm and dd (any case) stand for the
// year, month and day, every other character must appear as written ("dd.mm.yyyy",
// "mm/dd/yyyy", "yyyy-mm-dd"). Values are seconds since 1970-01-01, as the dataset keeps dates.
#include <string_view>

namespace host::rules {

// False when the format lacks one of the three fields or the text does not follow it, or names
// a day that does not exist.
bool ParseDateInFormat(std::string_view text, std::string_view format, double& seconds);

}  // namespace host::rules

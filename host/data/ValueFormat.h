#pragma once
// How a value looks in output: numbers in their variable's display format, strings without
// their padding, system-missing as ".".
#include <string>
#include <string_view>

#include "host/data/Dataset.h"

namespace host {

// Text of a numeric value in the variable's print format (dates and times included).
std::string FormatNumber(const VariableInfo& variable, double value);
// Text of a string value: the characters without trailing blanks.
std::string FormatString(std::string_view chars);
// The value label of a value, or null.
const std::string* FindValueLabel(const VariableInfo& variable, double value);
const std::string* FindValueLabel(const VariableInfo& variable, std::string_view chars);

}  // namespace host

#pragma once
// Pieces shared by the two result documents.
#include <memory>
#include <string>

#include "mcxml/XMLElement.h"

namespace fs_internal {

// Header: copyright notice, Application (name, version "1.0") and the local time as Timestamp.
std::unique_ptr<RUReredArezIZI::XMLElement> MakeHeader();
// The current local time as weekday, month, day, hh:mm:ss and year in 24 characters, with English
// names, as in "Wed Jun  3 09:05:01 2026".
std::string Timestamp();
// A number, or "Missing" for the missing value.
void AddNumberAttribute(RUReredArezIZI::XMLElement& element, const std::string& name, double value);

}  // namespace fs_internal

#include "featureselection/FSOutputHeader.h"

#include <cstdio>
#include <ctime>

#include "featureselection/FSNumeric.h"
#include "mcxml/XMLDocument.h"

namespace fs_internal {

namespace xml = RUReredArezIZI;

std::string Timestamp() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // If the local time cannot be converted, the Timestamp element gets an empty string.
  if (local == nullptr) {
    return std::string();
  }
  char text[64];
  // %3d pads the day to three characters, so day 3 prints as "Jun  3". The modulo keeps both table
  // lookups in range.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local->tm_wday % 7],
                kMonths[local->tm_mon % 12], local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec,
                1900 + local->tm_year);
  return text;
}

std::unique_ptr<xml::XMLElement> MakeHeader() {
  auto header = xml::CreateElement("Header");
  header->AddAttribute("copyright", "Copyright (c) the validatedata authors");
  auto application = xml::CreateElement("Application");
  application->AddAttribute("name", "validatedata predictor screening and ranking");
  application->AddAttribute("version", "1.0");
  header->AddChild(std::move(application));
  auto timestamp = xml::CreateElement("Timestamp");
  timestamp->AddChild(xml::CreateString(Timestamp()));
  header->AddChild(std::move(timestamp));
  return header;
}

void AddNumberAttribute(xml::XMLElement& element, const std::string& name, double value) {
  // Both the missing marker and NaN count as missing here.
  if (IsMissing(value)) {
    element.AddAttribute(name, "Missing");
  } else {
    element.AddAttribute(name, value);
  }
}

}  // namespace fs_internal

#include "host/data/UACaseValueReader.h"

namespace {

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Codes are stored without padding; a value matches when both agree once blank-padded to the
// longer of the two.
bool EqualPadded(std::string_view value, std::string_view code) {
  const std::size_t common = std::min(value.size(), code.size());
  if (value.substr(0, common) != code.substr(0, common)) return false;
  return AllBlank(value.substr(common)) && AllBlank(code.substr(common));
}

}  // namespace

const char* UACaseValueReader::GetChars() const {
  const std::string_view text = GetString();
  if (fPadded.size() != static_cast<std::size_t>(fWidth)) fPadded.assign(static_cast<std::size_t>(fWidth), ' ');
  std::fill_n(fPadded.begin(), std::min(fPaddedText, fPadded.size()), ' ');
  fPaddedText = std::min(text.size(), fPadded.size());
  std::copy_n(text.begin(), fPaddedText, fPadded.begin());
  return fPadded.data();
}

bool UACaseValueReader::IsValidString() const {
  const std::string_view value = GetString();
  for (const std::string& code : fpInfo->fStrMissing) {
    if (EqualPadded(value, code)) return false;
  }
  return true;
}

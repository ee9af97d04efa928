#include "host/data/UACaseValueReader.h"
#include "host/data/MissingValues.h"

const char* UACaseValueReader::GetChars() const {
  const std::string_view text = GetString();
  if (fPadded.size() != static_cast<std::size_t>(fWidth)) fPadded.assign(static_cast<std::size_t>(fWidth), ' ');
  std::fill_n(fPadded.begin(), std::min(fPaddedText, fPadded.size()), ' ');
  fPaddedText = std::min(text.size(), fPadded.size());
  std::copy_n(text.begin(), fPaddedText, fPadded.begin());
  return fPadded.data();
}

bool UACaseValueReader::IsValidString() const {
  // A blank text is a value to the procedure: only a user-missing code is not.
  return host::MissingnessOfText(*fpInfo, GetString()) != host::Missingness::kUser;
}

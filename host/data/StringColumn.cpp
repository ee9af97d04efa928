#include "host/data/StringColumn.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace host {

void StringColumn::Reserve(int64_t rows, std::size_t bytes) {
  try {
    fEnds.reserve(fEnds.size() + static_cast<std::size_t>(std::max<int64_t>(rows, 0)));
    fBytes.reserve(fBytes.size() + bytes);
  } catch (const std::bad_alloc&) {
    // An estimate too large for the memory there is: the cells grow as they come instead.
  } catch (const std::length_error&) {
  }
}

void StringColumn::Append(const StringColumn& other) {
  const std::size_t shift = fBytes.size();
  fBytes += other.fBytes;
  fEnds.reserve(fEnds.size() + other.fEnds.size());
  for (std::size_t end : other.fEnds) fEnds.push_back(end + shift);
  fLongest = std::max(fLongest, other.fLongest);
}

}  // namespace host

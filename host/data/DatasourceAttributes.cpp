/*
 * Copies out the values of one named attribute, giving an empty list when the list is null or
 * lacks that attribute.
 */
#include "host/data/DatasourceAttributes.h"

std::vector<std::string> DatasourceAttributes::Values(const std::string& name) const {
  if (fpList == nullptr) return {};
  const host::AttributeArray* values = host::FindAttribute(*fpList, name);
  return values == nullptr ? std::vector<std::string>{} : *values;
}

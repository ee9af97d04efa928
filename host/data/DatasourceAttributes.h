#pragma once
#include <string>
#include <vector>

#include "host/data/Dataset.h"

// Read access to the attribute arrays of the dataset or of one variable.
class DatasourceAttributes {
 public:
  explicit DatasourceAttributes(const host::AttributeList* list) : fpList(list) {}
  // Every value of the attribute in order (element [i] is value i-1); empty when absent.
  std::vector<std::string> Values(const std::string& name) const;

 private:
  const host::AttributeList* fpList;
};

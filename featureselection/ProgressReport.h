#pragma once
#include <cstdint>
#include <string>

// What a progress listener is told: named counts and values.
class ProgressReport {
 public:
  virtual ~ProgressReport() = default;
  // -1 for a name the report does not know.
  virtual int32_t GetCount(const std::string& name) const = 0;
  // The missing value for a name the report does not know.
  virtual double GetValue(const std::string& name) const = 0;
};

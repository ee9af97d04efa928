#pragma once
// Loads the procedure module at run time, as the host does.
#include <cstdint>
#include <string>

#include "host/Status.h"

namespace app {

// The module's VALIDATE: its result is a ValidateResult (validatedata/Validate.h).
using ValidateEntry = int32_t (*)(int32_t);

class ModuleLoader {
 public:
  ModuleLoader() = default;
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // Loads the module library that sits next to the program's executable.
  host::Status Load();
  ValidateEntry Validate() const { return fValidate; }

 private:
  void* fpHandle = nullptr;
  ValidateEntry fValidate = nullptr;
};

// Directory of the running executable.
std::string ExecutableDir();

}  // namespace app

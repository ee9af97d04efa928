#include "app/ModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace app {

std::string ExecutableDir() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return ".";
  std::string text(path, static_cast<std::size_t>(length));
  const auto slash = text.rfind('/');
  return slash == std::string::npos ? "." : text.substr(0, slash);
}

ModuleLoader::~ModuleLoader() {
  if (fpHandle != nullptr) dlclose(fpHandle);
}

host::Status ModuleLoader::Load() {
  // Only the library installed beside the program is ever loaded: nothing from the command
  // line or the environment decides which code runs.
  const std::string path = ExecutableDir() + "/libvdmodule.so";
  fpHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (fpHandle == nullptr) {
    const char* reason = dlerror();
    return host::Status::IoError("cannot load the procedure module " + path + ": " +
                                 (reason ? reason : "unknown error"));
  }
  fValidate = reinterpret_cast<ValidateEntry>(dlsym(fpHandle, "VALIDATE"));
  if (fValidate == nullptr) {
    return host::Status::Invalid("the procedure module " + path + " has no entry point VALIDATE");
  }
  return host::Status::Ok();
}

}  // namespace app

#pragma once
// The module's one entry point, as the host calls it, and what it returns.
#include <cstdint>

// Outcome of one VALIDATEDATA command.
enum ValidateResult : int32_t {
  kValidateOk = 0,       // the command ran to its end, whatever it found
  kValidateFailed = 1,   // it could not run or a pass failed; its messages say why
  kValidateStopped = 2,  // the host's stop flag ended it early
};

extern "C" int32_t VALIDATE(int32_t unused);

#pragma once
// Internal consistency checks of the procedure. A failure is a programming error, never a
// user's: it names the source and the condition and ends the process. The module shares one
// implementation with the feature selection component it links.
#include "featureselection/FSAssert.h"

#define VDT_ASSERT(source, condition) FS_ASSERT(source, condition)

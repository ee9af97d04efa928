#pragma once
// Internal consistency checks of the feature selection component. A failure is a programming
// error, never a user's: it names the source and the condition and ends the process. The
// component shares one implementation with the XML library it links.
#include "mcxml/XMLAssert.h"

#define FS_ASSERT(source, condition) MCXML_ASSERT(source, condition)

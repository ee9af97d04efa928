#pragma once
// The command run when the user gives none: every check on every variable, so that a dataset
// can be examined before anyone writes syntax for it. Documented in docs/rules.md.
#include <string>

#include "host/data/Dataset.h"

namespace host::rules {

// Variable checks, both identifier checks on the primary key (when the dataset has one), empty
// cases over all variables, every cross-variable rule, both rule summaries and the case report.
std::string DefaultCommand(const host::Dataset& dataset);

// A note, where the output stands, that the command above is the default check.
void NoteDefaultCheck();

}  // namespace host::rules

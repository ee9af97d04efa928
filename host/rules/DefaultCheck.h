#pragma once
// The commands run when the user gives none: every check on every variable, so that a dataset
// can be examined before anyone writes syntax for it. Documented in docs/rules.md.
#include <cstddef>
#include <string>

#include "host/data/Dataset.h"

namespace host::rules {

// Variable checks, both identifier checks on the primary key (when the dataset has one), empty
// cases over all variables, every cross-variable rule, both rule summaries and the case report;
// then, for each further key whose values may not repeat (a field declared unique), a command
// that checks for its duplicates alone.
std::string DefaultCommand(const host::Dataset& dataset);

// A note, where the output of command `number` (from 0) of the default check stands, that it is
// the default check and what it checks.
void NoteDefaultCheck(const host::Dataset& dataset, std::size_t number);

}  // namespace host::rules

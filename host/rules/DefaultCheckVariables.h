#pragma once
// The analysis variables of the default check: the data's own variables. Those the program made
// itself are left out (rule outcome variables, computed or stored; indicator variables saved by
// /SAVE, marked $VD.ComputedVar), and so are those a command never analyses (the primary key,
// split variables), so that the command names only what it checks and warns of nothing it chose
// itself. Documented in docs/rules.md.
#include <string>

#include "host/data/Dataset.h"

namespace host::rules {

// Whether the program made the variable: a rule outcome variable or a saved indicator variable.
bool IsProgramVariable(const host::VariableInfo& info);

// The variable list of the default check's VARIABLES, with `first TO last` for runs of three or
// more in column order; "ALL" when a name would read as a keyword of the list; empty when no
// variable is left.
std::string DefaultAnalysisVariables(const host::Dataset& dataset);

}  // namespace host::rules

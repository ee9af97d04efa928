#pragma once
// The rules of a field's constraints that no standard rule can state (a pattern, a length, an
// exclusive bound, a string format) are cross-variable rules of the field alone. A command that
// analyses the field checks them too, as it checks the field's required, minimum, maximum and
// enum: they are added to the cross-variable rules the command selects. Documented in
// docs/rules.md.
#include <vector>

#include "host/data/Dataset.h"
#include "host/syntax/CommandText.h"

namespace host::rules {

// Adds to the command's tokens the field rules (Dataset::fFieldRules) of the variables its
// VARIABLES list analyses (not those it names on ID, nor split variables) that its CROSSVARRULES
// does not select yet, and returns them in rule order. A leading subcommand that does not read
// as the command's grammar wants, or names a variable that does not exist, gets nothing added:
// the command itself reports it.
std::vector<host::Dataset::FieldRule> AddFieldRules(host::syntax::CommandText& command, const host::Dataset& dataset);

// A note in the command's output naming the rules added, so that a reader of the output knows
// why the command checks rules it does not select.
void NoteFieldRules(const std::vector<host::Dataset::FieldRule>& added);

}  // namespace host::rules

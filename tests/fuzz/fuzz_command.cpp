// Fuzz target: splits arbitrary bytes into commands and checks each against a grammar with every
// kind of parameter (lists, keyword values, bounded numbers, new variable names). The parser
// must accept or give a message, in time in proportion to the text. Built by
// tests/fuzz/CMakeLists.txt; run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/output/OutputApi.h"
#include "host/syntax/CommandDescriptor.h"
#include "host/syntax/CommandSpec.h"
#include "host/syntax/CommandText.h"
#include "host/syntax/UniversalParser.h"
#include "host/syntax/VORN_TokenSequence.h"

namespace {

using T = UPSpecTypes;

// The grammar has an unnamed leading subcommand with two token lists, a CHECKS subcommand with one
// parameter of each kind, and a SAVE subcommand that takes new variable names.
CommandDescriptor MakeGrammar() {
  CommandDescriptor command("DEMO");
  SubComDescriptor leading("", T::kSubComLeading, true, false);
  leading.addParamDesc("VARIABLES", T::kTokenList, false, true, T::kNoBrackets);
  leading.addParamDesc("ID", T::kTokenList, false, true, T::kNoBrackets);
  command.addSubComDesc(leading);

  SubComDescriptor checks("CHECKS", T::kSubComLeading, false, false);
  ParamDescriptor& status = checks.addParamDesc("STATUS", T::kKeywordValue, false, true, T::kNoBrackets);
  status.addStringValue("ON");
  status.addStringValue("OFF");
  ParamDescriptor& pct = checks.addParamDesc("PCT", T::kNumber, false, true, T::kNoBrackets);
  // PCT accepts 0 < x ≤ 100, so 0 is refused and 100 is accepted. MIN must be an integer above 0
  // and has no upper bound.
  pct.setLowerBoundary(0, T::kLowerExclusive);
  pct.setUpperBoundary(100, T::kUpperInclusive);
  ParamDescriptor& min = checks.addParamDesc("MIN", T::kInteger, false, true, T::kNoBrackets);
  min.setLowerBoundary(0, T::kLowerExclusive);
  checks.addParamDesc("NONE", T::kKeyword, false, true, T::kNoBrackets);
  checks.addParamDesc("LIST", T::kTokenList, false, true, T::kNoBrackets);
  command.addSubComDesc(checks);

  SubComDescriptor save("SAVE", T::kSubComSave, false, false);
  save.addParamDesc("FLAG", T::kNewVarName, false, false, T::kNoBrackets);
  save.addParamDesc("COUNT", T::kNewVarName, false, false, T::kNoBrackets);
  command.addSubComDesc(save);
  return command;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Static, so the grammar is built once per process rather than once for each input.
  static const CommandDescriptor kGrammar = MakeGrammar();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<host::syntax::CommandText> commands;
  host::syntax::SyntaxError error;
  // Text that fails to split ends the run at once; the error is not looked at.
  if (!host::syntax::SplitCommands(text, "fuzz.vds", commands, error)) return 0;
  for (const host::syntax::CommandText& command : commands) {
    // The output document is reset before each command, so messages from one command do not build
    // up into the next.
    host::output::ResetDocument();
    host::syntax::SetCurrentCommand(command, "fuzz.vds");
    VORN_TokenSequence tokens(true);
    CommandSpec spec;
    UniversalParser parser(tokens, spec, kGrammar);
    // The result is ignored. The input passes as long as parsing returns.
    parser.getCommandSpecifications();
  }
  // A reset after the loop as well leaves nothing behind for the next input.
  host::output::ResetDocument();
  return 0;
}

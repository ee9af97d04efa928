#pragma once
// The command parser's messages. Each is issued into the output as an error or a warning, names
// the command and subcommand and, where known, the line and column.
#include <string>

#include "host/output/MessageText.h"
#include "host/output/Severity.h"

class ParserMessage {
 public:
  ParserMessage() = default;
  ParserMessage(const std::string& command, const std::string& procedureTitle)
      : fCommand(command), fProcedureTitle(procedureTitle) {}

  void SetCommandName(const std::string& command) { fCommand = command; }
  const std::string& GetCommandName() const { return fCommand; }

  // Errors.
  void ParamExclAnyOther(const std::string& param, const std::string& subcommand);
  void KeyWordNoValue(const std::string& keyword, const std::string& subcommand);
  void WrongValueType(const std::string& keyword, const std::string& subcommand);
  void ParamValueBreakBdry(double value, double lower, int lowerOption, double upper, int upperOption,
                           const std::string& param, const std::string& subcommand);
  void InvalidParamOption(const std::string& token, const std::string& param, const std::string& subcommand);
  void VariableTwoVarList(const std::string& name, const std::string& keyword2, const std::string& subcommand2,
                          const std::string& keyword1, const std::string& subcommand1);
  // Warnings.
  void NoTableRequested();
  void DisableWeight();

  // The catalogue's text for `text` with ^1, ^2, ^3 replaced by the arguments.
  std::string GetTranslatedText(const std::string& text, const std::string& arg1 = "", const std::string& arg2 = "",
                                const std::string& arg3 = "") const;

  // Issues a message of the command parser: its key and arguments, at a place of the command.
  void Issue(host::output::Severity severity, const host::output::MessageText& message, int line = 0, int column = 0,
             const std::string& subcommand = "", const std::string& keyword = "") const;

  // The place (line and column of the offending token) that the messages above name; 0 for none.
  void SetPlace(int line, int column);
  // "greater than 0 and at most 100" for the boundary options of the grammar (0 none, 1 the bound
  // allowed, 2 strictly beyond it).
  static std::string BoundsText(double lower, int lowerOption, double upper, int upperOption);

 private:
  std::string fCommand;
  std::string fProcedureTitle;
  int fLine = 0;
  int fColumn = 0;
};

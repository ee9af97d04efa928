#pragma once
// A list of variables of the data source, filled from typed names or from indices.
#include <string>
#include <vector>

#include "host/data/ProcedureDataSource.h"
#include "host/data/VornVarName.h"
#include "host/output/MessageText.h"
#include "host/output/Severity.h"
#include "host/syntax/TokenInfoObj.h"
#include "host/syntax/UPSpecTypes.h"

class VarSpecObj {
 public:
  // `keyword`, `subcommand` and `command` name the list in messages.
  VarSpecObj(const std::string& keyword, const std::string& subcommand, const std::string& command,
             ProcedureDataSource& dataSource, bool);
  explicit VarSpecObj(ProcedureDataSource& dataSource);

  // Names, ALL, and first TO last (column order) into indices; reports bad names; false on error.
  bool ValidateVariables(const std::vector<TokenInfoObj>& tokens, UPSpecTypes::RepeatVarOptions option);
  void SetVariables(const std::vector<int>& indices, UPSpecTypes::RepeatVarOptions option);
  // Removes every variable that also stands in one of the lists.
  void ExcludeCommonVars(const std::vector<const VarSpecObj*>& lists, UPSpecTypes::MessageLevels level);
  // All variables of the data source except those in the lists; false when none remains.
  bool ValidateAllVars(const std::vector<const VarSpecObj*>& lists, UPSpecTypes::MessageLevels level);

  const std::vector<int>& GetValidVarList() const { return fVars; }
  int GetNValidVars() const { return static_cast<int>(fVars.size()); }
  bool IsValidVariable(int index) const;

  // Negative when `name` can be used for a new variable; otherwise reports why and returns > 0.
  int CheckNewVariable(const VornVarName& name);
  // A name for a new variable made from `root`, never the name of an existing variable; empty
  // when none can be made.
  VornVarName NewVarNameByRoot(const VornVarName& root);

  // Says what the variables of this list are, for the warning of ExcludeCommonVars when this
  // list removes variables from another ("split-file variables"). Lists bound to a keyword are
  // described by it.
  void SetDescription(const std::string& description) { fDescription = description; }
  // Line and column that CheckNewVariable's message names; 0 for none.
  void SetMessagePlace(int line, int column) {
    fLine = line;
    fColumn = column;
  }

 private:
  // Issues a message of the command at the list's subcommand and keyword.
  void Issue(host::output::Severity severity, const host::output::MessageText& message, int line = 0,
             int column = 0) const;
  std::string Description() const;
  bool Add(int index, const TokenInfoObj& token, UPSpecTypes::RepeatVarOptions option, std::vector<char>& seen);

  std::string fKeyword;
  std::string fSubcommand;
  std::string fCommand;
  ProcedureDataSource& fDataSource;
  std::vector<int> fVars;
  std::string fDescription;
  int fLine = 0;
  int fColumn = 0;
};

// Whether the variable is categorical (measurement level nominal or ordinal).
bool IsCatVar(int index, ProcedureDataSource& dataSource);

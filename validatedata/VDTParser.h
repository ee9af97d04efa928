#pragma once
// The VALIDATEDATA command: its grammar for the host command parser, and the reading of the
// parsed subcommands into the validation specification record.
#include <string>
#include <vector>

#include "host/data/ProcedureDataSource.h"
#include "host/syntax/CommandDescriptor.h"
#include "host/syntax/CommandSpec.h"
#include "host/syntax/ParserMessage.h"
#include "host/syntax/TokenInfoObj.h"
#include "host/syntax/VORN_TokenSequence.h"
#include "host/syntax/VarSpecObj.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTValidSpecs.h"

class VDTParser : public CommandDescriptor {
 public:
  VDTParser(VORN_TokenSequence& tokens, VDTValidSpecs& validSpecs, ProcedureDataSource& dataSource);
  VDTParser(const VDTParser&) = delete;
  VDTParser& operator=(const VDTParser&) = delete;

  // True when the command is valid and the record is filled. The record keeps pointers into this
  // parser's lists, so the parser must outlive every use of the record.
  bool ParseCommand();

 private:
  void DefineSyntax();
  bool ApplySubcommands(const CommandSpec& spec);
  bool ParseVarChecks();
  bool ParseIdChecks();
  bool ParseCaseChecks();
  bool ParseRuleSummaries();
  bool ParseCaseReport();
  bool ParseCaseLimit(const ParamObj& param, int& caseLimit);
  void CheckRequestedTables();
  void DisableWeight();

  bool ParseVariableLists();
  bool ParseCrossVarRules(const ParamObj& param);
  // The number of the rule named "$VD.CRule[n]" at `pos`, moving `pos` past it; 0 or less after
  // reporting why the tokens are no rule name.
  int ParseCustomRuleName(const std::vector<TokenInfoObj>& tokens, std::size_t& pos);
  bool ReadSplitFileVariables();
  bool BuildEmptyCaseVariables();
  bool ParseSaveNames();
  // Warns of each SAVE keyword that will make no variable: no identifiers, or no rules checked.
  void WarnNothingToSave();

  VORN_TokenSequence& fTokens;
  VDTValidSpecs& fValidSpecs;
  ProcedureDataSource& fDataSource;
  ParserMessage fMsg;

  // The parsed subcommands; null when not given. Valid only while ParseCommand runs.
  const SubComObj* fpLeadingSubCom = nullptr;
  const SubComObj* fpVarChecksSubCom = nullptr;
  const SubComObj* fpIdChecksSubCom = nullptr;
  const SubComObj* fpCaseChecksSubCom = nullptr;
  const SubComObj* fpRuleSummariesSubCom = nullptr;
  const SubComObj* fpCaseReportSubCom = nullptr;
  const SubComObj* fpSaveSubCom = nullptr;

  VarSpecObj fSplitFileVars;
  VarSpecObj fAnalysVars;
  std::vector<bool> fAnalysCatVars;
  VarSpecObj fAllVars;  // the empty-case variables
  VarSpecObj fCaseIdVars;
  VarSpecObj fFlaggedOutcomeVars;
  VarSpecObj fLinkedOutcomeVars;     // outcome variables of every rule the analysis variables reference
  VarSpecObj fStandRuleOutcomeVars;  // outcome variables of the linked rules kept
  VarSpecObj fCustRuleOutcomeVars;
  VarSpecObj fSaveVars;  // checks the names of saved variables
  std::vector<VDTRuleSpecs> fStandRules;
  std::vector<std::string> fStandRuleLabels;
  std::vector<VDTRuleSpecs> fAllStandRules;
  std::vector<VDTRuleSpecs> fCustRules;
  std::vector<std::string> fCustRuleLabels;
  std::vector<int> fCustRuleInds;
};

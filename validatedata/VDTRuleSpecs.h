#pragma once
// One validation rule read from the dataset's $VD. attributes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/data/ProcedureDataSource.h"
#include "host/data/VornVarName.h"
#include "host/output/MessageText.h"
#include "validatedata/VDTSpecTypes.h"

class VDTRuleSpecs {
 public:
  VDTRuleSpecs(ProcedureDataSource* dataSource, bool isStandard, int analysisVarIndex);

  bool SetRuleNumber(int ruleInd, bool isReference);
  // Reads attribute element `number` (1-based) into the record.
  bool LoadRule(const std::string& value, int number);
  bool ParsePropertyList(const std::string& text, bool ownList);

  // Reads the dataset's rules as a whole and checks them against each other (labels unique,
  // one rule per outcome variable). The record is the assembling record: kind 2, no variable.
  bool AssembleRuleSet(const std::vector<int>& analysisVars, const std::vector<int>& customRuleNumbers,
                       std::vector<VDTRuleSpecs>& linkedRules, std::vector<VDTRuleSpecs>& allStandRules,
                       std::vector<VDTRuleSpecs>& customRules);
  // Variables whose $VD.RuleOutcomeVar starts with "Yes", in column order.
  int CollectOutcomeVariables(std::vector<int>& indices, std::vector<VornVarName>& names) const;

  // The number in "<prefix>[n]" (prefix compared without regard to case), or 0.
  static int ParseRuleNumber(const std::string& name, const std::string& prefix);

  int GetAttribType() const { return fAttribType; }
  int GetRuleNumber() const { return fRuleInd; }
  const std::string& GetRuleName() const { return fRuleName; }
  const std::string& GetRuleContent() const { return fRuleContent; }
  int GetOutcomeVarIndex() const { return fOutcomeVarInd; }
  const VornVarName& GetOutcomeVarName() const { return fOutcomeVarName; }
  // Why the rule (or the rule set) is not valid: a catalogue key with its arguments; empty while
  // it is valid.
  const host::output::MessageText& GetError() const { return fError; }
  // How to write what failed, where the mistake has a known working form (quotes of the wrong
  // kind); empty otherwise.
  const host::output::MessageText& GetHint() const { return fHint; }
  // The error as the output shows it.
  std::string GetErrorText() const { return host::output::RenderMessage(fError); }
  const std::string& GetExpression() const { return fExpression; }
  int GetRuleRefNumber() const { return fRuleRefInd; }
  const std::string& GetRuleRefName() const { return fRuleRefName; }
  int GetAnalysVarIndex() const { return fAnalysVarInd; }
  int GetAnalysVarType() const { return fAnalysVarType; }
  const VornVarName& GetAnalysVarName() const { return fAnalysVarName; }
  const std::string& GetLabel() const { return fLabel; }
  const std::string& GetDescription() const { return fDescription; }
  const std::string& GetFormat() const { return fFormat; }
  int GetValueType() const { return fValueType; }    // 0 none, 1 numeric, 2 string, 3 date
  int GetDomainType() const { return fDomainType; }  // 0 none, 1 range, 2 list
  bool GetFlagUserMissing() const { return fFlagUserMissing; }
  bool GetFlagSystemMissing() const { return fFlagSystemMissing; }
  bool GetFlagBlank() const { return fFlagBlank; }
  const std::string& GetMinimum() const { return fMinimum; }
  const std::string& GetMaximum() const { return fMaximum; }
  bool GetFlagUnlabeled() const { return fFlagUnlabeled; }
  bool GetFlagNoninteger() const { return fFlagNoninteger; }
  bool HasFlagUnlabeled() const { return fPropNames.count("FLAGUNLABELED") > 0; }
  bool HasFlagNoninteger() const { return fPropNames.count("FLAGNONINTEGER") > 0; }
  const std::vector<std::string>& GetList() const { return fList; }
  bool GetCaseSensitive() const { return fCaseSensitive; }
  const std::string& GetPattern() const { return fPattern; }
  const std::string& GetPatternLabel() const { return fPatternLabel; }

 private:
  void SetError(const std::string& key, std::vector<std::string> args);
  // Each sets the error text of its kind and returns false. `ownList`: the error is one of a rule
  // reference's own list.
  bool NoValueError(const std::string& property, bool ownList);
  bool InvalidValueError(const std::string& value, const std::string& property);
  bool UnbalancedQuotesError(bool ownList);
  bool EmptyNameError(bool ownList);
  bool InvalidLinkError(const std::string& value);

  bool HasProperty(const char* upperName) const;
  bool CheckRequiredProperties(bool ownList);

  bool ApplyReferenceProperty(const std::string& name, const std::string& upperName, const std::string& value);
  bool ApplyCustomProperty(const std::string& name, const std::string& upperName, const std::string& value);
  // `items`: a `List` value's items.
  bool ApplyStandardProperty(const std::string& name, const std::string& upperName, const std::string& value,
                             const std::vector<std::string>& items);
  bool ApplyYesNo(const std::string& name, const std::string& value, bool& target);
  bool ApplyNonEmpty(const std::string& name, const std::string& value, std::string& target, bool ownList);
  bool ApplyOutcomeVar(const std::string& name, const std::string& value, bool ownList);
  bool InvalidOutcomeError(const std::string& value, bool ownList);
  bool CheckAnalysisVarType(const std::string& typeValue);
  // An outcome variable that the data source lacks is reported once the rest of the rule has been
  // read: a mistake elsewhere in the rule, or the host's reason for not making the variable, is
  // the cause, and the missing variable only its consequence.
  bool ReportAbsentOutcome();
  // The working form of a value in `spec` quoted with the other quote character than the list's
  // first; no hint when there is none.
  void SetQuoteHint(const std::string& spec, bool ownList);

  // Registers the rule's label (upper-cased) under its rule name; false when another rule has it.
  bool CheckLabel(const VDTRuleSpecs& rule, std::map<std::string, std::string>& labels);

  ProcedureDataSource* fpDataSource;
  int fAttribType;
  std::set<std::string> fPropNames;
  int fRuleInd = 0;
  std::string fRuleName;
  std::string fRuleContent;
  int fOutcomeVarInd = -1;
  VornVarName fOutcomeVarName;
  char fQuoteChar = '\0';
  host::output::MessageText fError;
  host::output::MessageText fHint;
  std::string fAbsentOutcome;  // as written in OutcomeVar, when the data source lacks it
  bool fAbsentOutcomeOwnList = false;
  std::string fExpression;
  int fRuleRefInd = 0;
  std::string fRuleRefName;
  int fAnalysVarInd = -1;
  int fAnalysVarType = 0;
  VornVarName fAnalysVarName;
  std::string fLabel;
  std::string fDescription;
  std::string fFormat;
  int fValueType = 0;
  int fDomainType = 0;
  bool fFlagUserMissing = false;
  bool fFlagSystemMissing = false;
  bool fFlagBlank = false;
  std::string fMinimum;
  std::string fMaximum;
  bool fFlagUnlabeled = false;
  bool fFlagNoninteger = false;
  std::vector<std::string> fList;
  bool fCaseSensitive = false;
  std::string fPattern;
  std::string fPatternLabel;
};

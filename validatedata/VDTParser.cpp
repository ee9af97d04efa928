/*
 * Parses the VALIDATEDATA command. DefineSyntax registers the subcommands with the host grammar.
 * ParseCommand runs the host parser, then ApplySubcommands reads each parsed subcommand into the
 * VDTValidSpecs record. The leading subcommand is read first, because the counts of analysis and
 * identifier variables decide the defaults and whether checks are switched on. The variable lists
 * are narrowed against each other: split-file, outcome and identifier variables are kept out of
 * the analysis list. The record is given pointers to lists owned by this parser.
 */
#include "validatedata/VDTParser.h"

#include <memory>

#include "host/data/CommonArea.h"
#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/syntax/UniversalParser.h"
#include "validatedata/VDTMessages.h"

namespace {

constexpr const char* kCommandName = "VALIDATEDATA";

// Defaults of VARCHECKS.
constexpr double kDefaultPctMissing = 70;
constexpr double kDefaultPctEqual = 95;
constexpr double kDefaultPctUnequal = 90;
constexpr double kDefaultCV = 0.001;
constexpr double kDefaultStdDev = 0;
// Defaults of CASEREPORT.
constexpr int kDefaultMinViolations = 1;
// Case limit used when CASEREPORT has no CASELIMIT; ParseCaseLimit yields 0 for NONE and n for
// FIRSTN(n).
constexpr int kDefaultCaseLimit = 500;

// Warning text shared by ParseCrossVarRules and ParseCustomRuleName when a rule number is 0 or
// less; ^1 receives the number.
const char* const kCustomRuleIndexText = "Invalid custom rule index ^1...";

// The keyword of a parameter, used to name it in messages.
std::string KeywordOf(const ParamObj& param) { return param.getName(); }

}  // namespace

VDTParser::VDTParser(VORN_TokenSequence& tokens, VDTValidSpecs& validSpecs, ProcedureDataSource& dataSource)
    : CommandDescriptor(kCommandName),
      fTokens(tokens),
      fValidSpecs(validSpecs),
      fDataSource(dataSource),
      fMsg(kCommandName, "ValidateData"),
      fSplitFileVars(dataSource),
      fAnalysVars("VARIABLES", "", kCommandName, dataSource, true),
      fAllVars(dataSource),
      fCaseIdVars("ID", "", kCommandName, dataSource, true),
      fFlaggedOutcomeVars(dataSource),
      fLinkedOutcomeVars(dataSource),
      fStandRuleOutcomeVars(dataSource),
      fCustRuleOutcomeVars(dataSource),
      fSaveVars("", "SAVE", kCommandName, dataSource, true) {
  // These lists are built without a keyword name, so each is given a description here; two of them
  // share the same wording.
  fSplitFileVars.SetDescription("split-file variables");
  fFlaggedOutcomeVars.SetDescription("rule outcome variables");
  fLinkedOutcomeVars.SetDescription("outcome variables of rules");
  fStandRuleOutcomeVars.SetDescription("outcome variables of rules");
  fCustRuleOutcomeVars.SetDescription("outcome variables of cross-variable rules");
}

// The unnamed leading subcommand carries VARIABLES, ID and CROSSVARRULES as raw token lists, which
// ParseVariableLists interprets itself.
void VDTParser::DefineSyntax() {
  using T = UPSpecTypes;
  SubComDescriptor leading("", T::kSubComLeading, true, false);
  leading.addParamDesc("VARIABLES", T::kTokenList, false, true, T::kNoBrackets);
  leading.addParamDesc("ID", T::kTokenList, false, true, T::kNoBrackets);
  leading.addParamDesc("CROSSVARRULES", T::kTokenList, false, true, T::kNoBrackets);
  addSubComDesc(leading);

  SubComDescriptor varChecks("VARCHECKS", T::kSubComLeading, false, false);
  ParamDescriptor& status = varChecks.addParamDesc("STATUS", T::kKeywordValue, false, true, T::kNoBrackets);
  status.addStringValue("ON");
  status.addStringValue("OFF");
  for (const char* percent : {"PCTMISSING", "PCTEQUAL", "PCTUNEQUAL"}) {
    ParamDescriptor& param = varChecks.addParamDesc(percent, T::kNumber, false, true, T::kNoBrackets);
    // Percentages must lie in (0, 100]: 0 is refused, 100 is allowed.
    param.setLowerBoundary(0, T::kLowerExclusive);
    param.setUpperBoundary(100, T::kUpperInclusive);
  }
  for (const char* minimum : {"CV", "STDDEV"}) {
    ParamDescriptor& param = varChecks.addParamDesc(minimum, T::kNumber, false, true, T::kNoBrackets);
    // CV and STDDEV may be 0 and have no upper limit.
    param.setLowerBoundary(0, T::kLowerInclusive);
    param.setUpperBoundary(0, T::kNoUpper);
  }
  addSubComDesc(varChecks);

  SubComDescriptor idChecks("IDCHECKS", T::kSubComLeading, false, false);
  // The grammar lets IDCHECKS keywords combine freely; NONE together with any other keyword is
  // refused later, in ParseIdChecks.
  idChecks.addParamDesc("INCOMPLETE", T::kKeyword, false, true, T::kNoBrackets);
  idChecks.addParamDesc("DUPLICATE", T::kKeyword, false, true, T::kNoBrackets);
  idChecks.addParamDesc("NONE", T::kKeyword, false, true, T::kNoBrackets);
  addSubComDesc(idChecks);

  SubComDescriptor caseChecks("CASECHECKS", T::kSubComLeading, false, false);
  ParamDescriptor& reportEmpty = caseChecks.addParamDesc("REPORTEMPTY", T::kKeywordValue, false, true, T::kNoBrackets);
  reportEmpty.addStringValue("YES");
  reportEmpty.addStringValue("NO");
  ParamDescriptor& scope = caseChecks.addParamDesc("SCOPE", T::kKeywordValue, false, true, T::kNoBrackets);
  scope.addStringValue("ANALYSISVARS");
  scope.addStringValue("ALLVARS");
  addSubComDesc(caseChecks);

  SubComDescriptor ruleSummaries("RULESUMMARIES", T::kSubComLeading, false, false);
  ruleSummaries.addParamDesc("BYVARIABLE", T::kKeyword, false, true, T::kNoBrackets);
  ruleSummaries.addParamDesc("BYRULE", T::kKeyword, false, true, T::kNoBrackets);
  ruleSummaries.addParamDesc("NONE", T::kKeyword, false, true, T::kNoBrackets);
  addSubComDesc(ruleSummaries);

  SubComDescriptor caseReport("CASEREPORT", T::kSubComLeading, false, false);
  ParamDescriptor& display = caseReport.addParamDesc("DISPLAY", T::kKeywordValue, false, true, T::kNoBrackets);
  display.addStringValue("NO");
  display.addStringValue("YES");
  ParamDescriptor& minViolations = caseReport.addParamDesc("MINVIOLATIONS", T::kInteger, false, true, T::kNoBrackets);
  // With an exclusive lower bound of 0 on an integer, MINVIOLATIONS must be at least 1.
  minViolations.setLowerBoundary(0, T::kLowerExclusive);
  minViolations.setUpperBoundary(0, T::kNoUpper);
  // Taken as a raw token list because the value is either NONE or FIRSTN(n), which ParseCaseLimit
  // checks token by token.
  caseReport.addParamDesc("CASELIMIT", T::kTokenList, false, true, T::kNoBrackets);
  addSubComDesc(caseReport);

  SubComDescriptor save("SAVE", T::kSubComSave, false, false);
  for (const char* keyword : {"EMPTYCASE", "INCOMPLETEID", "DUPLICATEID", "RULEVIOLATIONS"}) {
    // Each SAVE keyword may name a new variable; given bare, ParseSaveNames assigns a default
    // name.
    save.addParamDesc(keyword, T::kNewVarName, false, false, T::kNoBrackets);
  }
  addSubComDesc(save);
}

bool VDTParser::ParseCommand() {
  fMsg.SetCommandName(getCommandName());
  // The grammar is added once, however often the command is parsed.
  if (getSubComs().empty()) DefineSyntax();
  CommandSpec spec;
  UniversalParser parser(fTokens, spec, *this);
  // ApplySubcommands runs only when the host parser reports 0 errors, because the &&
  // short-circuits.
  const bool parsed = parser.getCommandSpecifications() == 0 && ApplySubcommands(spec);
  // The subcommand pointers point into `spec`, a local that dies on return, so they are cleared on
  // both success and failure.
  fpLeadingSubCom = fpVarChecksSubCom = fpIdChecksSubCom = fpCaseChecksSubCom = nullptr;
  fpRuleSummariesSubCom = fpCaseReportSubCom = fpSaveSubCom = nullptr;
  if (!parsed) return false;
  // The table warnings and the weight reset happen only after a successful parse.
  CheckRequestedTables();
  DisableWeight();
  return true;
}

bool VDTParser::ApplySubcommands(const CommandSpec& spec) {
  fpLeadingSubCom = spec.getSubComObj("");
  fpVarChecksSubCom = spec.getSubComObj("VARCHECKS");
  fpIdChecksSubCom = spec.getSubComObj("IDCHECKS");
  fpCaseChecksSubCom = spec.getSubComObj("CASECHECKS");
  fpRuleSummariesSubCom = spec.getSubComObj("RULESUMMARIES");
  fpCaseReportSubCom = spec.getSubComObj("CASEREPORT");
  fpSaveSubCom = spec.getSubComObj("SAVE");

  // The variable lists are read first because the default branches below test the counts of
  // analysis and identifier variables, and those lists are filled only here.
  if (fpLeadingSubCom != nullptr && !ParseVariableLists()) return false;

  if (fpVarChecksSubCom != nullptr) {
    if (!ParseVarChecks()) return false;
  } else if (fAnalysVars.GetNValidVars() == 0) {
    fValidSpecs.SetVarChecks(false, kDefaultPctMissing, kDefaultPctEqual, kDefaultPctUnequal, kDefaultCV,
                             kDefaultStdDev);
  }

  if (fpIdChecksSubCom != nullptr) {
    if (!ParseIdChecks()) return false;
  } else if (fCaseIdVars.GetNValidVars() == 0) {
    fValidSpecs.SetIdChecks(false, false);
  }

  if (fpCaseChecksSubCom != nullptr && !ParseCaseChecks()) return false;

  // Empty-case variables are built when REPORTEMPTY is on and either SCOPE=ALLVARS or there are no
  // analysis variables to limit the scope. The record is read here, so without CASECHECKS its
  // existing values decide.
  if (fValidSpecs.GetReportEmpty() && (fValidSpecs.GetScopeAllVars() || fAnalysVars.GetNValidVars() == 0)) {
    BuildEmptyCaseVariables();
  }

  if (fpRuleSummariesSubCom != nullptr && !ParseRuleSummaries()) return false;
  if (fpCaseReportSubCom != nullptr && !ParseCaseReport()) return false;
  if (fpSaveSubCom != nullptr && !ParseSaveNames()) return false;
  return true;
}

// Keywords not given keep their defaults and an empty text; the texts keep the tokens as typed.
// Example: VARCHECKS CV=0.01 gives values {70, 95, 90, 0.01, 0}, and only texts[3] is set.
bool VDTParser::ParseVarChecks() {
  const SubComObj& sub = *fpVarChecksSubCom;
  double values[5] = {kDefaultPctMissing, kDefaultPctEqual, kDefaultPctUnequal, kDefaultCV, kDefaultStdDev};
  std::string texts[5];
  const char* keywords[5] = {"PCTMISSING", "PCTEQUAL", "PCTUNEQUAL", "CV", "STDDEV"};

  const ParamObj* status = sub.getParamObj("STATUS");
  // STATUS defaults to ON, but the checks are on only when analysis variables exist, whatever
  // STATUS says.
  const bool on = fAnalysVars.GetNValidVars() > 0 && (status == nullptr || status->isStringValueCase("ON"));
  for (int k = 0; k < 5; ++k) {
    const ParamObj* param = sub.getParamObj(keywords[k]);
    if (param == nullptr) continue;
    param->getNumberValue(values[k]);
    texts[k] = param->getStringToken();
  }
  fValidSpecs.SetVarChecks(on, values[0], values[1], values[2], values[3], values[4]);
  fValidSpecs.SetVarCheckTexts(texts[0], texts[1], texts[2], texts[3], texts[4]);
  return true;
}

bool VDTParser::ParseIdChecks() {
  const SubComObj& sub = *fpIdChecksSubCom;
  // NONE given alone needs no special case: neither INCOMPLETE nor DUPLICATE is present, so both
  // checks are set off below. Combined with another keyword, it is an error reported at NONE's
  // token.
  if (sub.getParamObj("NONE") != nullptr && sub.getParamListSize() > 1) {
    const Token& place = sub.getParamObj("NONE")->getKeywordToken();
    fMsg.SetPlace(place.fLine, place.fColumn);
    fMsg.ParamExclAnyOther("NONE", "IDCHECKS");
    return false;
  }
  const bool haveIds = fCaseIdVars.GetNValidVars() > 0;
  // Without identifier variables the checks have nothing to look at; say so rather than pass.
  if (!haveIds) {
    for (const char* keyword : {"INCOMPLETE", "DUPLICATE"}) {
      if (sub.getParamObj(keyword) != nullptr) VDTIssueWarning("IDCHECKS ^1 without ID ...", keyword);
    }
  }
  // A check is on only if it was requested and identifier variables exist.
  fValidSpecs.SetIdChecks(sub.getParamObj("INCOMPLETE") != nullptr && haveIds,
                          sub.getParamObj("DUPLICATE") != nullptr && haveIds);
  return true;
}

// REPORTEMPTY defaults to YES. SCOPE defaults to ALLVARS only when there are no analysis
// variables.
bool VDTParser::ParseCaseChecks() {
  const SubComObj& sub = *fpCaseChecksSubCom;
  bool reportEmpty = true;
  bool scopeAll = fAnalysVars.GetNValidVars() == 0;
  if (const ParamObj* param = sub.getParamObj("REPORTEMPTY")) reportEmpty = param->isStringValueCase("YES");
  if (const ParamObj* param = sub.getParamObj("SCOPE")) scopeAll = param->isStringValueCase("ALLVARS");
  fValidSpecs.SetCaseChecks(reportEmpty, scopeAll);
  return true;
}

// BYVARIABLE and BYRULE may both be given. NONE alone sets both summaries off; NONE with another
// keyword is an error.
bool VDTParser::ParseRuleSummaries() {
  const SubComObj& sub = *fpRuleSummariesSubCom;
  if (sub.getParamObj("NONE") != nullptr && sub.getParamListSize() > 1) {
    const Token& place = sub.getParamObj("NONE")->getKeywordToken();
    fMsg.SetPlace(place.fLine, place.fColumn);
    fMsg.ParamExclAnyOther("NONE", "RULESUMMARIES");
    return false;
  }
  fValidSpecs.SetRuleSummaries(sub.getParamObj("BYVARIABLE") != nullptr, sub.getParamObj("BYRULE") != nullptr);
  return true;
}

// DISPLAY defaults to YES. The record is written only once all three values parse, so a bad
// CASELIMIT leaves it unchanged.
bool VDTParser::ParseCaseReport() {
  const SubComObj& sub = *fpCaseReportSubCom;
  bool shown = true;
  int minViolations = kDefaultMinViolations;
  int caseLimit = kDefaultCaseLimit;
  if (const ParamObj* param = sub.getParamObj("DISPLAY")) shown = param->isStringValueCase("YES");
  if (const ParamObj* param = sub.getParamObj("MINVIOLATIONS")) param->getIntegerValue(minViolations);
  if (const ParamObj* param = sub.getParamObj("CASELIMIT")) {
    if (!ParseCaseLimit(*param, caseLimit)) return false;
  }
  fValidSpecs.SetCaseReport(shown, minViolations, caseLimit);
  return true;
}

// Accepts exactly NONE (limit 0) or FIRSTN ( n ) with n ≥ 1. Example: FIRSTN(20) arrives as the
// four tokens FIRSTN, (, 20, ) and gives 20; FIRSTN 20 has only two tokens and is refused.
bool VDTParser::ParseCaseLimit(const ParamObj& param, int& caseLimit) {
  std::vector<TokenInfoObj> tokens;
  param.getTokenList(tokens);
  if (tokens.empty()) {  // the host parser does not let an empty value through
    fMsg.SetPlace(param.getKeywordToken().fLine, param.getKeywordToken().fColumn);
    fMsg.WrongValueType(KeywordOf(param), "CASEREPORT");
    return false;
  }
  const TokenInfoObj& first = tokens.front();
  // Errors are placed at the first token by default; the NONE and bound errors below move the
  // place to the token at fault.
  fMsg.SetPlace(first.getToken().fLine, first.getToken().fColumn);
  if (first.getUpperString() == "NONE") {
    // NONE followed by any further token is refused, placed at the second token.
    if (tokens.size() != 1) {
      fMsg.SetPlace(tokens[1].getToken().fLine, tokens[1].getToken().fColumn);
      fMsg.KeyWordNoValue("NONE", "CASEREPORT");
      return false;
    }
    caseLimit = 0;
    return true;
  }
  if (first.getUpperString() == "FIRSTN") {
    const bool wellFormed = tokens.size() == 4 && tokens[1].getOperatorCode() == TokenSequenceBase::kLeftParen &&
                            tokens[2].IsInteger() && tokens[3].getOperatorCode() == TokenSequenceBase::kRightParen;
    if (!wellFormed) {
      fMsg.WrongValueType("FIRSTN", "CASEREPORT");
      return false;
    }
    const int limit = tokens[2].getInteger();
    // The IsInteger test does not bound the value, so 0 or a negative number is refused here with
    // a boundary message.
    if (limit <= 0) {
      fMsg.SetPlace(tokens[2].getToken().fLine, tokens[2].getToken().fColumn);
      fMsg.ParamValueBreakBdry(limit, 0, UPSpecTypes::kLowerExclusive, 0, UPSpecTypes::kNoUpper, "FIRSTN",
                               "CASEREPORT");
      return false;
    }
    caseLimit = limit;
    return true;
  }
  // Any first word other than NONE or FIRSTN is an invalid option.
  fMsg.InvalidParamOption(first.getString(), "CASELIMIT", "CASEREPORT");
  return false;
}

void VDTParser::CheckRequestedTables() {
  const VDTValidSpecs& specs = fValidSpecs;
  // Place 0,0 because these messages belong to no single token. The parse result is not changed
  // here.
  fMsg.SetPlace(0, 0);
  if (specs.GetNCustRules() == 0 && !specs.GetVarChecks() && !specs.GetIncompleteIdCheck() &&
      !specs.GetDuplicIdCheck() && !specs.GetReportEmpty() && !specs.GetSummaryByVariable() &&
      !specs.GetSummaryByRule() && !specs.GetCaseReport()) {
    fMsg.NoTableRequested();
  }
  if (specs.NoRuleTablesDisplayed()) VDTIssueWarning("No rule tables displayed...");
}

void VDTParser::DisableWeight() {
  CmnGlobal* common = pvGetCmnGlobal();
  // A positive weight variable index is reset to 0 with a message, unless a stop has been
  // requested.
  if (!common->StopRequested() && common->fWeightVar > 0) {
    fMsg.SetPlace(0, 0);
    fMsg.DisableWeight();
    common->fWeightVar = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// The leading subcommand: variables, identifiers and rules

bool VDTParser::ReadSplitFileVariables() {
  // Copies the data source's split-file indices into fSplitFileVars, dropping repeats. With none,
  // the record's split list is left unset. Always returns true.
  const int nSplitVars = fDataSource.GetNSplitFileVars();
  if (nSplitVars <= 0) return true;
  std::vector<int> indices;
  indices.reserve(static_cast<std::size_t>(nSplitVars));
  for (int k = 0; k < nSplitVars; ++k) indices.push_back(fDataSource.GetSplitFileVar(k));
  fSplitFileVars.SetVariables(indices, UPSpecTypes::kRepeatDrop);
  fValidSpecs.SetSplitFileVars(&fSplitFileVars.GetValidVarList());
  return true;
}

bool VDTParser::ParseVariableLists() {
  const SubComObj& sub = *fpLeadingSubCom;
  const ParamObj* variables = sub.getParamObj("VARIABLES");
  const ParamObj* ids = sub.getParamObj("ID");
  const ParamObj* crossVarRules = sub.getParamObj("CROSSVARRULES");
  std::vector<const VarSpecObj*> excluded;  // lists whose variables may be neither analysed nor identifiers
  // Cleared so that a repeated parse starts with no custom rule numbers.
  fCustRuleInds.clear();

  if (!ReadSplitFileVariables()) return false;
  excluded.push_back(&fSplitFileVars);

  if (crossVarRules != nullptr && !ParseCrossVarRules(*crossVarRules)) return false;

  if (variables != nullptr) {
    std::vector<TokenInfoObj> tokens;
    variables->getTokenList(tokens);
    // Repeats in VARIABLES are an error, whereas the outcome lists built below drop repeats
    // silently.
    if (!fAnalysVars.ValidateVariables(tokens, UPSpecTypes::kRepeatError)) return false;
  }

  std::vector<VDTRuleSpecs> linkedRules;
  VDTRuleSpecs assembly(&fDataSource, true, -1);
  // Rules are assembled from the analysis list before any exclusions, so rules tied to variables
  // removed later are dropped in the loop at the end.
  if (!assembly.AssembleRuleSet(fAnalysVars.GetValidVarList(), fCustRuleInds, linkedRules, fAllStandRules,
                                fCustRules)) {
    VDTIssueError(assembly.GetError());
    if (!assembly.GetHint().empty()) VDTIssueNote(assembly.GetHint());
    return false;
  }
  if (!fAllStandRules.empty()) fValidSpecs.SetAllStandRules(&fAllStandRules);
  std::vector<int> flagged;
  std::vector<VornVarName> flaggedNames;
  // Flagged outcome variables join the exclusions only when there are any; the linked outcome list
  // below joins even when empty.
  if (assembly.CollectOutcomeVariables(flagged, flaggedNames) > 0) {
    fFlaggedOutcomeVars.SetVariables(flagged, UPSpecTypes::kRepeatDrop);
    excluded.push_back(&fFlaggedOutcomeVars);
  }

  std::vector<int> linkedOutcomes;
  for (const VDTRuleSpecs& rule : linkedRules) linkedOutcomes.push_back(rule.GetOutcomeVarIndex());
  fLinkedOutcomeVars.SetVariables(linkedOutcomes, UPSpecTypes::kRepeatDrop);
  excluded.push_back(&fLinkedOutcomeVars);

  if (!fCustRules.empty()) {
    std::vector<int> custOutcomes;
    fCustRuleLabels.clear();
    for (const VDTRuleSpecs& rule : fCustRules) {
      custOutcomes.push_back(rule.GetOutcomeVarIndex());
      fCustRuleLabels.push_back(rule.GetLabel());
    }
    fCustRuleOutcomeVars.SetVariables(custOutcomes, UPSpecTypes::kRepeatDrop);
    fValidSpecs.SetCustRules(&fCustRules, &fCustRuleOutcomeVars.GetValidVarList(), &fCustRuleLabels);
    excluded.push_back(&fCustRuleOutcomeVars);
  }

  if (ids != nullptr) {
    std::vector<TokenInfoObj> tokens;
    ids->getTokenList(tokens);
    if (!fCaseIdVars.ValidateVariables(tokens, UPSpecTypes::kRepeatError)) return false;
    // Identifiers that are also split-file or outcome variables are removed with a warning. The
    // analysis list is not yet among the exclusions, so a variable in both VARIABLES and ID stays
    // an identifier and is removed from the analysis list instead.
    fCaseIdVars.ExcludeCommonVars(excluded, UPSpecTypes::kWarnRemoved);
    fValidSpecs.SetCaseIdVars(&fCaseIdVars.GetValidVarList());
    excluded.push_back(&fCaseIdVars);
  }

  if (variables != nullptr) {
    fAnalysVars.ExcludeCommonVars(excluded, UPSpecTypes::kWarnRemoved);
    fAnalysCatVars.clear();
    // fAnalysCatVars stays parallel to the analysis list: one categorical flag per analysis
    // variable, in the same order.
    for (int index : fAnalysVars.GetValidVarList()) fAnalysCatVars.push_back(IsCatVar(index, fDataSource));
    fValidSpecs.SetAnalysisVars(&fAnalysVars.GetValidVarList(), &fAnalysCatVars);
  }

  fStandRules.clear();
  fStandRuleLabels.clear();
  std::vector<int> keptOutcomes;
  // Moves each linked rule whose analysis variable survived the exclusions. fStandRules,
  // fStandRuleLabels and keptOutcomes stay aligned by position. Moved-from entries of linkedRules
  // are not used afterwards.
  for (VDTRuleSpecs& rule : linkedRules) {
    if (!fAnalysVars.IsValidVariable(rule.GetAnalysVarIndex())) continue;
    keptOutcomes.push_back(rule.GetOutcomeVarIndex());
    fStandRuleLabels.push_back(rule.GetLabel());
    fStandRules.push_back(std::move(rule));
  }
  // The record gets standard rules only when at least one remains.
  if (!fStandRules.empty()) {
    fStandRuleOutcomeVars.SetVariables(keptOutcomes, UPSpecTypes::kRepeatDrop);
    fValidSpecs.SetStandRules(&fStandRules, &fStandRuleOutcomeVars.GetValidVarList(), &fStandRuleLabels);
  }
  return true;
}

bool VDTParser::ParseCrossVarRules(const ParamObj& param) {
  fCustRuleInds.clear();
  // Adds a rule number once, keeping first-seen order: for example, 3 1 3 gives {3, 1}.
  auto take = [this](int number) {
    for (int taken : fCustRuleInds) {
      if (taken == number) return;
    }
    fCustRuleInds.push_back(number);
  };

  if (param.isOperatorValue(TokenSequenceBase::kAll)) {
    // ALL takes every non-empty value of the $VD.CRule attribute, numbered by position from 1. If
    // the second of three values is empty, the numbers are 1 and 3.
    const std::vector<std::string> rules = fDataSource.GetAttributes().Values("$VD.CRule");
    for (std::size_t element = 0; element < rules.size(); ++element) {
      if (!rules[element].empty()) take(static_cast<int>(element) + 1);
    }
    return true;
  }

  std::vector<int> numbers;
  // Plain integers: a number of 0 or less warns and ends the parse.
  if (param.getIntegerList(numbers)) {
    for (int number : numbers) {
      if (number <= 0) {
        VDTIssueWarning(kCustomRuleIndexText, BpNumber(number, BpProcedure::Count));
        return false;
      }
      take(number);
    }
    return true;
  }

  std::vector<TokenInfoObj> tokens;
  param.getTokenList(tokens);
  std::size_t pos = 0;
  // Otherwise the tokens are a run of $VD.CRule[n] names, each consuming four tokens; the first
  // bad name ends the parse.
  while (pos < tokens.size()) {
    const int number = ParseCustomRuleName(tokens, pos);
    if (number <= 0) return false;
    take(number);
  }
  return true;
}

int VDTParser::ParseCustomRuleName(const std::vector<TokenInfoObj>& tokens, std::size_t& pos) {
  auto at_text = [](const TokenInfoObj& token) {
    VDTIssueError("Syntax error for custom rule at the text ^1...", token.getString());
    return 0;
  };
  auto after_text = [](const TokenInfoObj& token) {
    VDTIssueError("Syntax error for custom rule after the text ^1...", token.getString());
    return 0;
  };
  // Checks $VD.CRULE, [, integer, ] in order. A wrong token is named by at_text; when the list
  // ends early, the last token read is named by after_text.
  const std::size_t start = pos;
  if (start >= tokens.size()) return 0;
  if (tokens[start].getUpperString() != "$VD.CRULE") return at_text(tokens[start]);
  if (start + 1 >= tokens.size()) return after_text(tokens[start]);
  if (tokens[start + 1].getOperatorCode() != TokenSequenceBase::kLeftBracket) return at_text(tokens[start + 1]);
  if (start + 2 >= tokens.size()) return after_text(tokens[start + 1]);
  if (!tokens[start + 2].IsInteger()) return at_text(tokens[start + 2]);
  if (start + 3 >= tokens.size()) return after_text(tokens[start + 2]);
  if (tokens[start + 3].getOperatorCode() != TokenSequenceBase::kRightBracket) return at_text(tokens[start + 3]);
  const int number = tokens[start + 2].getInteger();
  // A number of 0 or less warns and is returned without moving pos, so the caller stops.
  if (number <= 0) {
    VDTIssueWarning(kCustomRuleIndexText, BpNumber(number, BpProcedure::Count));
    return number;
  }
  pos = start + 4;
  return number;
}

bool VDTParser::BuildEmptyCaseVariables() {
  // All variables except split-file, identifier and outcome variables; analysis variables stay in.
  // Finding none only warns, so the result is always true.
  const std::vector<const VarSpecObj*> excluded = {&fSplitFileVars, &fCaseIdVars, &fFlaggedOutcomeVars,
                                                   &fStandRuleOutcomeVars, &fCustRuleOutcomeVars};
  fAllVars.ValidateAllVars(excluded, UPSpecTypes::kSilent);
  fValidSpecs.SetAllVars(&fAllVars.GetValidVarList());
  if (fAllVars.GetNValidVars() == 0) VDTIssueWarning("No variables for empty case check...");
  return true;
}

bool VDTParser::ParseSaveNames() {
  struct Explicit {
    VornVarName fName;
    const char* fKeyword;
    const Token* fPlace;
  };
  struct SaveKeyword {
    const char* fKeyword;
    const char* fDefault;
    void (VDTValidSpecs::*fSetter)(const VornVarName&, bool);
  };
  // The table's order fixes the order of explicit names, and so which keyword counts as the later
  // one in a clash.
  static const SaveKeyword kKeywords[] = {
      {"EMPTYCASE", "EmptyCase", &VDTValidSpecs::SetEmptyCaseVarName},
      {"INCOMPLETEID", "IncompleteID", &VDTValidSpecs::SetIncompleteIdVarName},
      {"DUPLICATEID", "DuplicateIDGroup", &VDTValidSpecs::SetDuplicIdVarName},
      {"RULEVIOLATIONS", "ValidationRuleViolations", &VDTValidSpecs::SetRuleViolationVarName},
  };

  std::vector<Explicit> explicitNames;
  for (const SaveKeyword& keyword : kKeywords) {
    const ParamObj* param = fpSaveSubCom->getParamObj(keyword.fKeyword);
    if (param == nullptr) continue;
    // A bare keyword gets its default name and the setter flag true; an explicit name is checked
    // as a new variable and passed with false.
    if (param->isLeadingToken()) {
      (fValidSpecs.*keyword.fSetter)(VornVarName(keyword.fDefault), true);
      continue;
    }
    VornVarName name;
    param->getVarName(name);
    const Token& place = param->Values().front();
    fSaveVars.SetMessagePlace(place.fLine, place.fColumn);
    if (fSaveVars.CheckNewVariable(name) >= 0) return false;
    explicitNames.push_back({name, keyword.fKeyword, &place});
    (fValidSpecs.*keyword.fSetter)(name, false);
  }

  // Explicit names are compared pairwise, and a clash is reported at the later keyword's place.
  // Example: EMPTYCASE=flag with DUPLICATEID=flag reports at DUPLICATEID and names EMPTYCASE.
  // Default names take no part in this comparison.
  for (std::size_t later = 1; later < explicitNames.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (AreVarNamesEqualCase(explicitNames[later].fName, explicitNames[earlier].fName)) {
        fMsg.SetPlace(explicitNames[later].fPlace->fLine, explicitNames[later].fPlace->fColumn);
        fMsg.VariableTwoVarList(explicitNames[later].fName.str(), explicitNames[later].fKeyword, "SAVE",
                                explicitNames[earlier].fKeyword, "SAVE");
        return false;
      }
    }
  }
  return true;
}

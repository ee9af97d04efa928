#include "validatedata/VDTRuleSpecs.h"

#include <climits>
#include <string_view>

#include "host/data/CivilTime.h"
#include "host/data/Dataset.h"
#include "host/data/VORN_Variable.h"
#include "validatedata/VDTAssert.h"

namespace {

constexpr const char* kSource = "VDTRuleSpecs";

// The host's trim: blanks, tabs and line ends around a text.
std::string TrimString(std::string_view text) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

bool AreStringsEqualCase(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

std::size_t CountChar(std::string_view text, char c) {
  std::size_t count = 0;
  for (char x : text) count += x == c ? 1 : 0;
  return count;
}

std::string NumberedName(const char* prefix, int number) {
  return std::string(prefix) + "[" + std::to_string(number) + "]";
}

}  // namespace

VDTRuleSpecs::VDTRuleSpecs(ProcedureDataSource* dataSource, bool isStandard, int analysisVarIndex)
    : fpDataSource(dataSource), fAttribType(VDTSpecTypes::kCustAttrib), fAnalysVarInd(analysisVarIndex) {
  if (!isStandard) {
    VDT_ASSERT(kSource, fAnalysVarInd < 0);
    fAttribType = VDTSpecTypes::kCustAttrib;
    fAnalysVarInd = -1;
  } else if (analysisVarIndex < 0) {
    fAttribType = VDTSpecTypes::kStandAttribData;
    fAnalysVarInd = -1;
  } else {
    fAttribType = VDTSpecTypes::kStandAttribVar;
    const VORN_Variable variable = fpDataSource->GetVariable(analysisVarIndex);
    fAnalysVarType = variable.GetType();
    fAnalysVarName = variable.GetName();
  }
}

bool VDTRuleSpecs::SetRuleNumber(int ruleInd, bool isReference) {
  VDT_ASSERT(kSource, ruleInd > 0);
  if (fAttribType == VDTSpecTypes::kStandAttribVar && isReference) {
    fRuleRefInd = ruleInd;
    fRuleRefName = NumberedName("$VD.SRuleRef", ruleInd);
  } else if (fAttribType == VDTSpecTypes::kCustAttrib) {
    fRuleInd = ruleInd;
    fRuleName = NumberedName("$VD.CRule", ruleInd);
  } else {
    fRuleInd = ruleInd;
    fRuleName = NumberedName("$VD.SRule", ruleInd);
  }
  return true;
}

bool VDTRuleSpecs::LoadRule(const std::string& value, int number) {
  fAbsentOutcome.clear();
  bool read = false;
  if (fAttribType == VDTSpecTypes::kStandAttribVar) {
    SetRuleNumber(number, true);
    // The reference's own list brings the linked standard rule into fRuleContent.
    read = ParsePropertyList(value, true) && ParsePropertyList(fRuleContent, false);
  } else {
    SetRuleNumber(number, false);
    fRuleContent = value;
    read = ParsePropertyList(fRuleContent, false);
  }
  if (fAbsentOutcome.empty()) return read;
  if (read) return ReportAbsentOutcome();
  // The rule's own mistake is the cause the host would have named for the missing variable.
  host::output::MessageText covered;
  fpDataSource->ExplainAbsentOutcome(VornVarName(fAbsentOutcome), covered);
  return false;
}

int VDTRuleSpecs::ParseRuleNumber(const std::string& name, const std::string& prefix) {
  const std::size_t nameLen = name.size();
  VDT_ASSERT(kSource, nameLen > 0);
  const std::string upperName = UpperAscii(name);
  const std::string upperPrefix = UpperAscii(prefix);
  const std::size_t prefixLen = upperPrefix.size();
  if (nameLen <= prefixLen + 2) return 0;
  if (upperName[prefixLen] != '[' || upperName.back() != ']') return 0;
  if (upperName.compare(0, prefixLen, upperPrefix) != 0) return 0;
  long long number = 0;
  for (std::size_t pos = prefixLen + 1; pos + 1 < nameLen; ++pos) {
    const char c = upperName[pos];
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
    if (number > INT_MAX) return 0;  // no dataset holds that many rules
  }
  return number > 0 ? static_cast<int>(number) : 0;
}

// ---------------------------------------------------------------------------------------------
// Messages

void VDTRuleSpecs::SetError(const std::string& key, std::vector<std::string> args) { fError = {key, std::move(args)}; }

bool VDTRuleSpecs::NoValueError(const std::string& property, bool ownList) {
  if (ownList) {
    SetError("No value for property ^1, rule reference ^2, variable ^3 ...",
             {property, fRuleRefName, fAnalysVarName.str()});
  } else if (fAttribType == VDTSpecTypes::kCustAttrib) {
    SetError("No value for property ^1, custom rule ^2 ...", {property, fRuleName});
  } else {
    SetError("No value for property ^1, standard rule ^2 ...", {property, fRuleName});
  }
  return false;
}

bool VDTRuleSpecs::InvalidValueError(const std::string& value, const std::string& property) {
  if (fAttribType == VDTSpecTypes::kCustAttrib) {
    SetError("Invalid value ^1 for property ^2, custom rule ^3 ...", {value, property, fRuleName});
  } else {
    SetError("Invalid value ^1 for property ^2, standard rule ^3 ...", {value, property, fRuleName});
  }
  return false;
}

bool VDTRuleSpecs::UnbalancedQuotesError(bool ownList) {
  if (ownList) {
    SetError("Unbalanced quotes for rule reference ^1, variable ^2 ...", {fRuleRefName, fAnalysVarName.str()});
  } else if (fAttribType == VDTSpecTypes::kCustAttrib) {
    SetError("Unbalanced quotes for custom rule ^1 ...", {fRuleName});
  } else {
    SetError("Unbalanced quotes for standard rule ^1 ...", {fRuleName});
  }
  return false;
}

bool VDTRuleSpecs::EmptyNameError(bool ownList) {
  if (ownList) {
    SetError("Empty name for property, rule reference ^1, variable ^2 ...", {fRuleRefName, fAnalysVarName.str()});
  } else if (fAttribType == VDTSpecTypes::kCustAttrib) {
    SetError("Empty name for property, custom rule ^1 ...", {fRuleName});
  } else {
    SetError("Empty name for property, standard rule ^1 ...", {fRuleName});
  }
  return false;
}

void VDTRuleSpecs::SetQuoteHint(const std::string& spec, bool ownList) {
  // A value opened with the other quote character than the list's first: its working form is
  // quoted with the list's own, any of those inside doubled.
  fHint = {};
  const char other = fQuoteChar == '\'' ? '"' : '\'';
  for (std::size_t equals = spec.find('='); equals != std::string::npos; equals = spec.find('=', equals + 1)) {
    const std::size_t open = spec.find_first_not_of(" \t", equals + 1);
    if (open == std::string::npos || spec[open] != other) continue;
    const std::size_t close = spec.find(other, open + 1);
    if (close == std::string::npos) return;
    const std::size_t comma = spec.find_last_of(',', equals);
    const std::size_t nameStart = comma == std::string::npos ? 0 : comma + 1;
    const std::string name = TrimString(spec.substr(nameStart, equals - nameStart));
    if (name.empty()) return;
    std::string working = name + "=" + fQuoteChar;
    for (char c : spec.substr(open + 1, close - open - 1)) {
      working += c;
      if (c == fQuoteChar) working += c;
    }
    working += fQuoteChar;
    fHint = {"Quote hint for rule ^1: write ^2, quoting with ^3 ...",
             {ownList ? fRuleRefName : fRuleName, working, std::string(1, fQuoteChar)}};
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Property lists

bool VDTRuleSpecs::SplitSpecifications(const std::string& text, std::vector<std::string>& specs) {
  VDT_ASSERT(kSource, fQuoteChar == '\0');
  specs.clear();
  const std::size_t firstQuote = text.find_first_of("'\"");
  if (firstQuote != std::string::npos) fQuoteChar = text[firstQuote];
  std::string current;
  bool inQuotes = false;
  for (char c : text) {
    if (fQuoteChar != '\0' && c == fQuoteChar) inQuotes = !inQuotes;
    if (c == ',' && !inQuotes) {
      specs.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  if (inQuotes) return false;
  specs.push_back(current);
  return true;
}

bool VDTRuleSpecs::Unquote(const std::string& value, std::size_t quoteCount, std::string& result) const {
  if (fQuoteChar == '\0' || quoteCount == 0) {
    result = value;
    return true;
  }
  if (quoteCount % 2 != 0) return false;
  if (value.size() < 2 || value.front() != fQuoteChar || value.back() != fQuoteChar) return false;
  result.clear();
  const std::size_t end = value.size() - 1;
  for (std::size_t pos = 1; pos < end; ++pos) {
    if (value[pos] == fQuoteChar) {
      if (pos + 1 < end && value[pos + 1] == fQuoteChar) {
        result += fQuoteChar;
        ++pos;
        continue;
      }
      return false;  // a lone quote inside the quotes
    }
    result += value[pos];
  }
  return true;
}

bool VDTRuleSpecs::SplitList(const std::string& value, std::vector<std::string>& items) const {
  items.clear();
  std::vector<std::string> raw;
  std::string current;
  bool inQuotes = false;
  for (char c : value) {
    if (fQuoteChar != '\0' && c == fQuoteChar) inQuotes = !inQuotes;
    if (c == ' ' && !inQuotes) {
      raw.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  raw.push_back(current);
  for (const std::string& piece : raw) {
    const std::string item = TrimString(piece);
    std::string unquoted;
    const std::size_t quoteCount = fQuoteChar != '\0' ? CountChar(item, fQuoteChar) : 0;
    if (!Unquote(item, quoteCount, unquoted)) return false;
    if (!unquoted.empty()) items.push_back(unquoted);
  }
  return true;
}

bool VDTRuleSpecs::ParsePropertyList(const std::string& text, bool ownList) {
  fPropNames.clear();
  fQuoteChar = '\0';
  std::vector<std::string> specs;
  if (!SplitSpecifications(text, specs)) {
    SetQuoteHint(text, ownList);
    return UnbalancedQuotesError(ownList);
  }

  for (const std::string& spec : specs) {
    if (TrimString(spec).empty()) continue;  // ",," and a trailing comma
    const std::size_t equals = spec.find('=');
    const std::string name = TrimString(spec.substr(0, equals));
    const std::string rawValue = equals == std::string::npos ? std::string() : TrimString(spec.substr(equals + 1));
    if (name.empty()) return EmptyNameError(ownList);
    if (fQuoteChar != '\0' && name.find(fQuoteChar) != std::string::npos) return UnbalancedQuotesError(ownList);
    const std::string upperName = UpperAscii(name);
    std::string value;
    if (upperName == "LIST") {
      value = rawValue;
    } else {
      const std::size_t quoteCount = fQuoteChar != '\0' ? CountChar(spec, fQuoteChar) : 0;
      if (!Unquote(rawValue, quoteCount, value)) {
        SetQuoteHint(spec, ownList);
        return UnbalancedQuotesError(ownList);
      }
    }
    bool applied = false;
    if (ownList) {
      applied = ApplyReferenceProperty(name, upperName, value);
    } else if (fAttribType == VDTSpecTypes::kCustAttrib) {
      applied = ApplyCustomProperty(name, upperName, value);
    } else {
      applied = ApplyStandardProperty(name, upperName, value);
    }
    if (!applied) return false;
    fPropNames.insert(upperName);
  }
  return CheckRequiredProperties(ownList);
}

bool VDTRuleSpecs::HasProperty(const char* upperName) const { return fPropNames.count(upperName) > 0; }

bool VDTRuleSpecs::CheckRequiredProperties(bool ownList) {
  if (ownList) {
    for (const char* name : {"Rule", "OutcomeVar"}) {
      if (!HasProperty(UpperAscii(name).c_str())) return NoValueError(name, true);
    }
    return true;
  }
  if (fAttribType == VDTSpecTypes::kCustAttrib) {
    for (const char* name : {"Label", "Expression", "OutcomeVar"}) {
      if (!HasProperty(UpperAscii(name).c_str())) return NoValueError(name, false);
    }
    return true;
  }
  for (const char* name : {"Label", "Type", "Domain", "FlagUserMissing", "FlagSystemMissing", "FlagBlank"}) {
    if (!HasProperty(UpperAscii(name).c_str())) return NoValueError(name, false);
  }
  if (fValueType == 3 && !HasProperty("FORMAT")) return NoValueError("Format", false);
  if (fDomainType == 1) {
    const bool checksSomething = fFlagUserMissing || fFlagSystemMissing || fFlagBlank || fFlagUnlabeled ||
                                 fFlagNoninteger || !fMinimum.empty() || !fMaximum.empty();
    if (!checksSomething) return InvalidValueError("Range", "Domain");
  } else if (fDomainType == 2) {
    if (!HasProperty("LIST")) return NoValueError("List", false);
    if (!HasProperty("CASESENSITIVE")) return NoValueError("CaseSensitive", false);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Applying one property

bool VDTRuleSpecs::ApplyYesNo(const std::string& name, const std::string& value, bool& target) {
  if (value.empty()) return NoValueError(name, false);
  if (AreStringsEqualCase(value, "Yes")) {
    target = true;
  } else if (AreStringsEqualCase(value, "No")) {
    target = false;
  } else {
    return InvalidValueError(value, name);
  }
  return true;
}

bool VDTRuleSpecs::ApplyNonEmpty(const std::string& name, const std::string& value, std::string& target, bool ownList) {
  if (value.empty()) return NoValueError(name, ownList);
  target = value;
  return true;
}

bool VDTRuleSpecs::ApplyReferenceProperty(const std::string& name, const std::string& upperName,
                                          const std::string& value) {
  if (upperName == "RULE") {
    if (value.empty()) return NoValueError(name, true);
    const int number = ParseRuleNumber(value, "$VD.SRule");
    if (number < 1) return InvalidLinkError(value);
    SetRuleNumber(number, false);
    const std::vector<std::string> rules = fpDataSource->GetAttributes().Values("$VD.SRule");
    if (static_cast<std::size_t>(number) > rules.size() || rules[static_cast<std::size_t>(number) - 1].empty()) {
      return InvalidLinkError(value);
    }
    fRuleContent = rules[static_cast<std::size_t>(number) - 1];
    return true;
  }
  if (upperName == "OUTCOMEVAR") return ApplyOutcomeVar(name, value, true);
  return true;  // not a property of a reference
}

bool VDTRuleSpecs::ApplyCustomProperty(const std::string& name, const std::string& upperName,
                                       const std::string& value) {
  if (upperName == "LABEL") return ApplyNonEmpty(name, value, fLabel, false);
  if (upperName == "EXPRESSION") return ApplyNonEmpty(name, value, fExpression, false);
  if (upperName == "OUTCOMEVAR") return ApplyOutcomeVar(name, value, false);
  return true;
}

bool VDTRuleSpecs::ApplyStandardProperty(const std::string& name, const std::string& upperName,
                                         const std::string& value) {
  if (upperName == "LABEL") return ApplyNonEmpty(name, value, fLabel, false);
  if (upperName == "DESCRIPTION") {
    fDescription = value;
    return true;
  }
  if (upperName == "MINIMUM") {
    fMinimum = value;
    return true;
  }
  if (upperName == "MAXIMUM") {
    fMaximum = value;
    return true;
  }
  if (upperName == "TYPE") {
    if (value.empty()) return NoValueError(name, false);
    if (AreStringsEqualCase(value, "Numeric")) {
      fValueType = 1;
    } else if (AreStringsEqualCase(value, "String")) {
      fValueType = 2;
    } else if (AreStringsEqualCase(value, "Date")) {
      fValueType = 3;
    } else {
      return InvalidValueError(value, name);
    }
    if (fAnalysVarInd >= 0) return CheckAnalysisVarType(value);
    return true;
  }
  if (upperName == "FORMAT") return ApplyNonEmpty(name, value, fFormat, false);
  if (upperName == "PATTERN") return ApplyNonEmpty(name, value, fPattern, false);
  if (upperName == "PATTERNLABEL") return ApplyNonEmpty(name, value, fPatternLabel, false);
  if (upperName == "DOMAIN") {
    if (value.empty()) return NoValueError(name, false);
    if (AreStringsEqualCase(value, "Range")) {
      fDomainType = 1;
    } else if (AreStringsEqualCase(value, "List")) {
      fDomainType = 2;
    } else {
      return InvalidValueError(value, name);
    }
    return true;
  }
  if (upperName == "FLAGUSERMISSING") return ApplyYesNo(name, value, fFlagUserMissing);
  if (upperName == "FLAGSYSTEMMISSING") return ApplyYesNo(name, value, fFlagSystemMissing);
  if (upperName == "FLAGBLANK") return ApplyYesNo(name, value, fFlagBlank);
  if (upperName == "FLAGUNLABELED") return ApplyYesNo(name, value, fFlagUnlabeled);
  if (upperName == "FLAGNONINTEGER") return ApplyYesNo(name, value, fFlagNoninteger);
  if (upperName == "CASESENSITIVE") return ApplyYesNo(name, value, fCaseSensitive);
  if (upperName == "LIST") {
    std::vector<std::string> items;
    if (!SplitList(value, items)) return UnbalancedQuotesError(false);
    if (items.empty()) return NoValueError(name, false);
    fList = std::move(items);
    return true;
  }
  return true;
}

bool VDTRuleSpecs::InvalidLinkError(const std::string& value) {
  SetError("Invalid link ^1, rule reference ^2, variable ^3 ...", {value, fRuleRefName, fAnalysVarName.str()});
  return false;
}

bool VDTRuleSpecs::ApplyOutcomeVar(const std::string& name, const std::string& value, bool ownList) {
  if (value.empty()) return NoValueError(name, ownList);
  const int index = fpDataSource->FindVarIndex(VornVarName(value));
  if (index < 0) {
    fAbsentOutcome = value;
    fAbsentOutcomeOwnList = ownList;
    return true;
  }
  bool valid = index != fAnalysVarInd;
  if (valid) {
    const VORN_Variable variable = fpDataSource->GetVariable(index);
    const std::vector<std::string> flag = variable.GetAttributes().Values("$VD.RuleOutcomeVar");
    valid = variable.GetType() == 0 && !flag.empty() && AreStringsEqualCase(flag.front(), "Yes");
    if (valid) {
      fOutcomeVarInd = index;
      fOutcomeVarName = variable.GetName();
      return true;
    }
  }
  return InvalidOutcomeError(value, ownList);
}

bool VDTRuleSpecs::InvalidOutcomeError(const std::string& value, bool ownList) {
  if (ownList) {
    SetError("Invalid outcome variable ^1, rule reference ^2, variable ^3 ...",
             {value, fRuleRefName, fAnalysVarName.str()});
  } else {
    SetError("Invalid outcome variable ^1, custom rule ^2 ...", {value, fRuleName});
  }
  return false;
}

bool VDTRuleSpecs::ReportAbsentOutcome() {
  // The host names the rule's own failure (an expression that does not compile, say) when that is
  // why it could not make the variable.
  host::output::MessageText reason;
  if (fpDataSource->ExplainAbsentOutcome(VornVarName(fAbsentOutcome), reason)) {
    fError = std::move(reason);
    return false;
  }
  return InvalidOutcomeError(fAbsentOutcome, fAbsentOutcomeOwnList);
}

bool VDTRuleSpecs::CheckAnalysisVarType(const std::string& typeValue) {
  VDT_ASSERT(kSource, fAnalysVarInd >= 0);
  VDT_ASSERT(kSource, fAttribType == VDTSpecTypes::kStandAttribVar);
  const int formatType = fpDataSource->GetVariable(fAnalysVarInd).GetFormat().fType;
  int varClass = 1;
  if (formatType == host::kFormatString) {
    varClass = 2;
  } else if (host::TimeClassOf(formatType) != host::TimeClass::kNone) {
    varClass = 3;
  }
  if (varClass == fValueType) return true;
  SetError("Invalid type ^1 for analysis variable ^2, standard rule ^3 ...",
           {typeValue, fAnalysVarName.str(), fRuleName});
  return false;
}

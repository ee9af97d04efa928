/*
 * Reads one validation rule from its property-list text into this record and reports what is wrong
 * with it. A record is one of three kinds, fixed by the constructor: a custom rule, a standard
 * rule of the dataset, or a standard rule reached through an analysis variable's reference.
 * LoadRule numbers the rule; ParsePropertyList then reads the specifications, hands each to the
 * Apply function for the kind, and ends with CheckRequiredProperties. The first failure sets
 * fError, and in some cases fHint, and returns false. An outcome variable that the data source
 * lacks is only noted while parsing, and LoadRule reports it once the list is read.
 */
#include "validatedata/VDTRuleSpecs.h"

#include <string_view>

#include "host/data/CivilTime.h"
#include "host/data/Dataset.h"
#include "host/data/VORN_Variable.h"
#include "rulesyntax/RuleProperties.h"
#include "validatedata/VDTAssert.h"

namespace {

constexpr const char* kSource = "VDTRuleSpecs";

// Compares without case by ASCII-uppercasing both sides.
bool AreStringsEqualCase(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

// For example, ("$VD.SRule", 4) gives "$VD.SRule[4]".
std::string NumberedName(const char* prefix, int number) {
  return std::string(prefix) + "[" + std::to_string(number) + "]";
}

}  // namespace

// A custom rule must not name an analysis variable. A standard rule with index -1 is the dataset's
// own; with an analysis index it takes that variable's type and name, for the type check and for
// messages.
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

// A reference's own number goes to fRuleRef*, and any other number to the rule's own number and
// name. ApplyReferenceProperty later calls this with isReference false to set the linked rule's
// number. Always returns true.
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
  // Cleared so that an absent outcome from an earlier load does not carry over.
  fAbsentOutcome.clear();
  bool read = false;
  // A reference reads two lists, its own and then the linked rule's content, and each is checked
  // for its own required properties.
  if (fAttribType == VDTSpecTypes::kStandAttribVar) {
    SetRuleNumber(number, true);
    // The reference's own list brings the linked standard rule into fRuleContent.
    read = ParsePropertyList(value, true) && ParsePropertyList(fRuleContent, false);
  } else {
    SetRuleNumber(number, false);
    fRuleContent = value;
    read = ParsePropertyList(fRuleContent, false);
  }
  // When every outcome variable was found, the parse result stands.
  if (fAbsentOutcome.empty()) return read;
  // The list was read, but it names an outcome variable the data source lacks.
  if (read) return ReportAbsentOutcome();
  // The rule's own mistake is the cause the host would have named for the missing variable.
  host::output::MessageText covered;
  fpDataSource->ExplainAbsentOutcome(VornVarName(fAbsentOutcome), covered);
  return false;
}

// The name must not be empty; the parsing itself is delegated to rulesyntax.
int VDTRuleSpecs::ParseRuleNumber(const std::string& name, const std::string& prefix) {
  const std::size_t nameLen = name.size();
  VDT_ASSERT(kSource, nameLen > 0);
  return rulesyntax::ParseRuleNumber(name, prefix);
}

// ---------------------------------------------------------------------------------------------
// Messages

void VDTRuleSpecs::SetError(const std::string& key, std::vector<std::string> args) { fError = {key, std::move(args)}; }

// Every error helper returns false, so callers can return its result directly. For the reference's
// own list the message names the reference and the variable; otherwise it names the custom or
// standard rule.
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

// Picks the message by rule kind only; a reference's own list is not told apart here.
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
  const std::string working = rulesyntax::QuotedWorkingForm(spec, fQuoteChar);
  // No hint is set when there is no working form, since fHint was cleared first.
  if (working.empty()) return;
  fHint = {"Quote hint for rule ^1: write ^2, quoting with ^3 ...",
           {ownList ? fRuleRefName : fRuleName, working, std::string(1, fQuoteChar)}};
}

// ---------------------------------------------------------------------------------------------
// Property lists

bool VDTRuleSpecs::ParsePropertyList(const std::string& text, bool ownList) {
  // 1. The specifications; only a standard rule's list has `List` values to split.
  fPropNames.clear();
  // Only a standard rule's own content splits List values into items.
  const bool standard = !ownList && fAttribType != VDTSpecTypes::kCustAttrib;
  const rulesyntax::PropertyListText list = rulesyntax::ReadPropertyList(text, /*splitLists=*/standard);
  // The list's quote character is kept for SetQuoteHint.
  fQuoteChar = list.fQuote;
  // A quote left open makes the whole list unreadable; the hint offers a working form of the text.
  if (list.fError == rulesyntax::PropertyError::kQuoteLeftOpen) {
    SetQuoteHint(text, ownList);
    return UnbalancedQuotesError(ownList);
  }

  // 2. Each applied in turn; the first that cannot be read or applied ends the list.
  for (const rulesyntax::PropertySpec& spec : list.fSpecs) {
    // Each specification's read error is checked before the specification is applied.
    switch (spec.fError) {
      case rulesyntax::PropertyError::kNone: break;
      case rulesyntax::PropertyError::kEmptyName: return EmptyNameError(ownList);
      case rulesyntax::PropertyError::kBadlyQuotedValue:
        SetQuoteHint(spec.fText, ownList);
        return UnbalancedQuotesError(ownList);
      // A quote in a name or a `List` item has no working form to offer.
      case rulesyntax::PropertyError::kQuoteInName:
      case rulesyntax::PropertyError::kBadlyQuotedItem:
      case rulesyntax::PropertyError::kQuoteLeftOpen: return UnbalancedQuotesError(ownList);
    }
    // Names are matched uppercased, so property names ignore case. A repeated name overwrites the
    // earlier value.
    const std::string upperName = UpperAscii(spec.fName);
    bool applied = false;
    if (ownList) {
      applied = ApplyReferenceProperty(spec.fName, upperName, spec.fValue);
    } else if (fAttribType == VDTSpecTypes::kCustAttrib) {
      applied = ApplyCustomProperty(spec.fName, upperName, spec.fValue);
    } else {
      applied = ApplyStandardProperty(spec.fName, upperName, spec.fValue, spec.fItems);
    }
    // On failure, the Apply function has already set the error.
    if (!applied) return false;
    // Unknown names are accepted and recorded too; only the required names are checked afterwards.
    fPropNames.insert(upperName);
  }
  // Required properties are checked after the whole list, so their order in the text does not
  // matter.
  return CheckRequiredProperties(ownList);
}

bool VDTRuleSpecs::HasProperty(const char* upperName) const { return fPropNames.count(upperName) > 0; }

// fPropNames holds only the names of the list just parsed, so each of a reference's two lists is
// checked separately.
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
  // Type Date (fValueType 3) requires a Format.
  if (fValueType == 3 && !HasProperty("FORMAT")) return NoValueError("Format", false);
  if (fDomainType == 1) {
    // A Range domain must check something: a flag set to Yes, a minimum or a maximum. Otherwise
    // the Domain value Range is reported as invalid.
    const bool checksSomething = fFlagUserMissing || fFlagSystemMissing || fFlagBlank || fFlagUnlabeled ||
                                 fFlagNoninteger || !fMinimum.empty() || !fMaximum.empty();
    if (!checksSomething) return InvalidValueError("Range", "Domain");
  } else if (fDomainType == 2) {
    // A List domain requires both its items and CaseSensitive.
    if (!HasProperty("LIST")) return NoValueError("List", false);
    if (!HasProperty("CASESENSITIVE")) return NoValueError("CaseSensitive", false);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Applying one property

bool VDTRuleSpecs::ApplyYesNo(const std::string& name, const std::string& value, bool& target) {
  // An empty value counts as missing. Yes and No are matched without case, and anything else is
  // invalid.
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
  // The Rule value is read as a $VD.SRule number. A number below 1, past the dataset's list, or
  // pointing at an empty entry is an invalid link. The linked rule's text becomes fRuleContent,
  // which LoadRule parses next.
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
  // Other names are ignored for a custom rule.
  return true;
}

bool VDTRuleSpecs::ApplyStandardProperty(const std::string& name, const std::string& upperName,
                                         const std::string& value, const std::vector<std::string>& items) {
  if (upperName == "LABEL") return ApplyNonEmpty(name, value, fLabel, false);
  // Description, Minimum and Maximum take any value, empty included.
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
    // Type codes: 1 Numeric, 2 String, 3 Date. CheckRequiredProperties and CheckAnalysisVarType
    // use them.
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
    // A rule linked to an analysis variable must match that variable's type.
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
    // List needs at least one item after splitting.
    if (items.empty()) return NoValueError(name, false);
    fList = items;
    return true;
  }
  // Unknown standard properties are ignored.
  return true;
}

bool VDTRuleSpecs::InvalidLinkError(const std::string& value) {
  SetError("Invalid link ^1, rule reference ^2, variable ^3 ...", {value, fRuleRefName, fAnalysVarName.str()});
  return false;
}

bool VDTRuleSpecs::ApplyOutcomeVar(const std::string& name, const std::string& value, bool ownList) {
  // A name the data source lacks is noted and parsing goes on. LoadRule reports it after the list,
  // using the remembered ownList for the message.
  if (value.empty()) return NoValueError(name, ownList);
  const int index = fpDataSource->FindVarIndex(VornVarName(value));
  if (index < 0) {
    fAbsentOutcome = value;
    fAbsentOutcomeOwnList = ownList;
    return true;
  }
  // The variable is valid only when it is not the analysis variable itself, has variable type 0,
  // and has Yes as its first $VD.RuleOutcomeVar value.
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
  // When the host can explain the missing variable, its message replaces the error; otherwise the
  // name is reported as an invalid outcome variable.
  if (fpDataSource->ExplainAbsentOutcome(VornVarName(fAbsentOutcome), reason)) {
    fError = std::move(reason);
    return false;
  }
  return InvalidOutcomeError(fAbsentOutcome, fAbsentOutcomeOwnList);
}

// The analysis variable's class comes from its format: a string format gives 2, a time format
// gives 3 and any other gives 1, matching the Type codes. For example, a variable with a time
// format under Type Numeric gives 3 against 1 and fails.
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

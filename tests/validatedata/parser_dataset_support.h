#pragma once
// Tiny in-memory datasets for the command and rule tests, and the run of one VALIDATEDATA parse.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/data/Dataset.h"
#include "host/data/ProcedureDataSource.h"
#include "host/syntax/VORN_TokenSequence.h"
#include "tests/host/syntax/parser_test_support.h"
#include "tests/support/DatasetBuilder.h"

namespace parser_test {

// A dataset that is made active for the test's lifetime.
class TestDataset {
 public:
  TestDataset() { host::SetActiveDataset(&fData); }
  ~TestDataset() { host::SetActiveDataset(nullptr); }
  TestDataset(const TestDataset&) = delete;
  TestDataset& operator=(const TestDataset&) = delete;

  // Numeric variable, scale unless told otherwise.
  int Num(const std::string& name, int measure = host::kScale) {
    host::VariableInfo info;
    info.fName = name;
    info.fMeasure = measure;
    return fData.AddVariable(info);
  }
  int Str(const std::string& name, int width = 8) { return test_support::AddStringVariable(fData, name, width); }
  // Numeric variable shown in a date format.
  int Date(const std::string& name) {
    host::VariableInfo info;
    info.fName = name;
    info.fPrint = {20, 11, 0};
    info.fWrite = info.fPrint;
    return fData.AddVariable(info);
  }
  // Numeric variable marked as a rule outcome variable.
  int Outcome(const std::string& name) {
    const int index = Num(name);
    VarAttr(index, "$VD.RuleOutcomeVar", {"Yes"});
    return index;
  }
  void VarAttr(int index, const std::string& name, std::vector<std::string> values) {
    fData.At(index).fInfo.fAttributes.emplace_back(name, std::move(values));
  }
  void FileAttr(const std::string& name, std::vector<std::string> values) {
    fData.fFileAttributes.emplace_back(name, std::move(values));
  }
  void SetSplit(std::vector<int> variables) { fData.fSplitVars = std::move(variables); }

  host::Dataset fData;
};

// A valid standard rule with the given label.
inline std::string StandardRule(const std::string& label) {
  return "Label='" + label + "',Type=Numeric,Domain=Range,FlagUserMissing=No,FlagSystemMissing=Yes,FlagBlank=No";
}

inline std::string CustomRule(const std::string& label, const std::string& outcome) {
  return "Label='" + label + "',Expression='a > b',OutcomeVar=" + outcome;
}

inline std::string RuleRef(int standardRule, const std::string& outcome) {
  return "Rule=$VD.SRule[" + std::to_string(standardRule) + "],OutcomeVar=" + outcome;
}

// The messages whose text contains `part`.
inline int CountContaining(const std::string& part) {
  int count = 0;
  for (const Message& message : Messages()) count += message.fText.find(part) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace parser_test

#pragma once
// Runs one VALIDATEDATA parse over a test dataset and keeps what it made.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/data/CommonArea.h"
#include "parser_dataset_support.h"
#include "validatedata/VDTParser.h"
#include "validatedata/VDTValidSpecs.h"

namespace parser_test {

class ParserCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::output::ResetDocument();
    pvGetCmnGlobal()->fWeightVar = 0;
    pvGetCmnGlobal()->fStopFlag = 0;
  }
  void TearDown() override {
    pvGetCmnGlobal()->fWeightVar = 0;
    pvGetCmnGlobal()->fStopFlag = 0;
  }

  // Parses `text` over the dataset as it stands; messages of earlier parses are dropped.
  bool Parse(const std::string& text) {
    host::output::ResetDocument();
    UseCommand(text);
    fParser.reset();
    fSpecs.reset();
    fTokens = std::make_unique<VORN_TokenSequence>(true);
    fSource = std::make_unique<ProcedureDataSource>();
    fSpecs = std::make_unique<VDTValidSpecs>();
    fParser = std::make_unique<VDTParser>(*fTokens, *fSpecs, *fSource);
    return fParser->ParseCommand();
  }

  // The variable names of a list of the record, "a b c"; "-" for a null list.
  std::string Names(const std::vector<int>* list) const {
    if (list == nullptr) return "-";
    std::string text;
    for (int index : *list) {
      if (!text.empty()) text += ' ';
      text += fSource->GetVariable(index).GetName().str();
    }
    return text;
  }

  // The rule names of a rule list of the record, "$VD.CRule[2] $VD.CRule[5]"; "-" for none.
  static std::string RuleNames(const std::vector<VDTRuleSpecs>* rules) {
    if (rules == nullptr) return "-";
    std::string text;
    for (const VDTRuleSpecs& rule : *rules) {
      if (!text.empty()) text += ' ';
      text += rule.GetRuleName();
    }
    return text;
  }

  TestDataset fData;
  std::unique_ptr<VORN_TokenSequence> fTokens;
  std::unique_ptr<ProcedureDataSource> fSource;
  std::unique_ptr<VDTValidSpecs> fSpecs;
  std::unique_ptr<VDTParser> fParser;
};

}  // namespace parser_test

// Fuzz target: any text as a cross-variable rule expression, and as a standard rule definition,
// over a small dataset of every kind of column. Compiling must give a program or a message;
// evaluating a program, or a standard rule on each column, must write 0 or 1 for every case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/MCMissing.h"
#include "host/rules/Expression.h"
#include "host/rules/StandardRule.h"

namespace {

std::unique_ptr<host::Dataset> MakeDataset() {
  auto fp_data = std::make_unique<host::Dataset>();
  fp_data->SetCaseCount(5);
  auto add_numbers = [&](const char* name, std::vector<double> values, int format) {
    host::VariableInfo info;
    info.fName = name;
    info.fPrint.fType = format;
    info.fNumMissing = {99};
    const int index = fp_data->AddVariable(info);
    fp_data->At(index).fNumbers.assign(values.begin(), values.end());
  };
  add_numbers("age", {17, 99, MCMV::gMissingValue, 1e308, -0.5}, 5);
  add_numbers("visit", {0, 86400 * 20000.0, MCMV::gMissingValue, -1e15, 1e300}, 20);
  host::VariableInfo text;
  text.fName = "name";
  text.fWidth = 4;
  text.fStrMissing = {"NA"};
  const int index = fp_data->AddVariable(text);
  host::StringColumn& cells = fp_data->At(index).fStrings;
  cells.Clear();
  for (const char* cell : {"Ann", "o'B", "", "NA", "\xc3\xa9x"}) cells.Append(cell);
  return fp_data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::unique_ptr<host::Dataset> fp_data = MakeDataset();
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::vector<double> outcome(5, -1);

  auto expression = host::rules::CompiledExpression::Compile(text, *fp_data, "$VD.CRule[1]");
  if (expression.ok()) {
    expression->Evaluate(*fp_data, outcome.data());
    for (double value : outcome) {
      if (value != 0 && value != 1) std::abort();
    }
  } else if (expression.status().message().empty()) {
    std::abort();
  }

  auto rule = host::rules::ParseStandardRule(text, "$VD.SRule[1]");
  if (rule.ok()) {
    for (int column = 0; column < fp_data->ColumnCount(); ++column) {
      auto check = host::rules::StandardRuleCheck::Compile(*rule, fp_data->At(column));
      if (!check.ok()) continue;
      outcome.assign(outcome.size(), -1);
      (*check)->Evaluate(fp_data->At(column), fp_data->CaseCount(), outcome.data());
      for (double value : outcome) {
        if (value != 0 && value != 1) std::abort();
      }
    }
  }
  return 0;
}

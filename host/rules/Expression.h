#pragma once
// Cross-variable rule expressions: SQL-style conditions over the variables of a dataset,
// compiled once into a short program of column operations and run over the cases in blocks.
// The language is described in docs/rules.md.
#include <re2/re2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"

namespace host::rules {

// One step of the program: an operation over a block of cases, from registers to a register.
struct Instruction {
  int fOp = 0;
  int fDest = -1;
  int fA = -1;
  int fB = -1;
  int fArg = -1;  // variable index, constant list, pattern or comparison, by operation
};

// Longer expressions are refused: compiling and evaluating one takes time and memory in
// proportion to its length, and this keeps both small.
inline constexpr std::size_t kMaxExpressionBytes = std::size_t{1} << 20;

class CompiledExpression {
 public:
  // Errors name the rule (`rule_name`, "$VD.CRule[2]"), the column of the expression where the
  // problem sits and what was expected there.
  static Result<CompiledExpression> Compile(std::string_view text, const host::Dataset& dataset,
                                            const std::string& rule_name);

  // Writes per case of the dataset's window 1 where the expression is true, 0 where it is false
  // or unknown.
  void Evaluate(const host::Dataset& dataset, double* outcome) const;

  // The memory Evaluate takes for its registers, whatever the number of cases.
  std::size_t RegisterBytes() const;

  // The variables the expression reads, in the order of first use.
  const std::vector<int>& Variables() const { return fVariables; }

  // Internal representation, shared with the compiler.
  struct Program {
    std::vector<Instruction> fCode;
    int fNumberRegisters = 0;
    int fStringRegisters = 0;
    int fResult = -1;                                    // number register holding the truth value (NaN unknown)
    std::vector<double> fNumberConstants;                // by kConstNumber's fArg
    std::vector<std::string> fStringConstants;           // by kConstString's fArg
    std::vector<std::vector<double>> fNumberLists;       // sorted, for `in`
    std::vector<std::vector<std::string>> fStringLists;  // sorted
    std::vector<std::shared_ptr<RE2>> fPatterns;
  };

 private:
  Program fProgram;
  std::vector<int> fVariables;
};

}  // namespace host::rules

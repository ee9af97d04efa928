#pragma once
// Codes of the command parser's descriptor enumerations.

struct UPSpecTypes {
  enum SubComSpec { kSubComLeading = 1, kSubComSave = 2 };
  // Parameter kinds: 1 keyword alone, 2 list of tokens, 3 one keyword out of a set, 7 number,
  // 9 integer, 11 keyword optionally followed by a new variable name in parentheses.
  enum ParamSpec { kKeyword = 1, kTokenList = 2, kKeywordValue = 3, kNumber = 7, kInteger = 9, kNewVarName = 11 };
  enum BracketOptions { kNoBrackets = 0 };
  // 0 no bound, 1 the bound itself allowed, 2 strictly beyond the bound.
  enum LowerBdryOptions { kNoLower = 0, kLowerInclusive = 1, kLowerExclusive = 2 };
  enum UpperBdryOptions { kNoUpper = 0, kUpperInclusive = 1, kUpperExclusive = 2 };
  // 0: repeated names are dropped silently; 2: a repeated name is an error.
  enum RepeatVarOptions { kRepeatDrop = 0, kRepeatError = 2 };
  // 0: silent; 1: a warning names the variables removed.
  enum MessageLevels { kSilent = 0, kWarnRemoved = 1 };
};

// The expression compiler: a recursive-descent parser that emits the program as it goes, one
// instruction per operation. A register is taken again as soon as the instruction that reads its
// value is emitted, so a program needs registers for the values alive at once (a few per level of
// nesting), not one per operation: the registers of a block of cases stay small however long the
// expression is.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "host/Printable.h"
#include "host/data/CivilTime.h"
#include "host/data/VornVarName.h"
#include "host/io/CsvValues.h"
#include "host/rules/DateFormat.h"
#include "host/rules/Expression.h"
#include "host/rules/Expression_internal.h"
#include "host/rules/PropertyList.h"
#include "host/rules/StandardRule.h"

namespace host::rules {

namespace {

using namespace internal;

// Tokenize always ends the list with one kEnd token, and Peek and Take never move beyond it.
enum class TokenKind { kNumber, kString, kName, kSymbol, kEnd };

// Tokens are kept in fTokens, which is not changed after Tokenize, so a reference returned by Peek
// or Take stays valid while parsing goes on.
struct Token {
  TokenKind fKind = TokenKind::kEnd;
  std::string fText;   // names and symbols as written; strings unquoted
  // ParsePrimary uses the empty fUpper to send a backquoted name straight to Variable, past the
  // checks for keywords, dates and functions.
  std::string fUpper;  // names upper-cased; empty for a name in backquotes, which is never a keyword
  double fNumber = 0;
  int fColumn = 1;  // 1-based, in characters
};

// The compile-time kind of a value. Arithmetic needs kNumber; and, or, not and the final result
// need kBool.
enum class Kind { kNumber, kString, kBool };

// A value already emitted: the register that holds it for each case of a block, with its kind and
// the column used in messages.
struct Operand {
  Kind fKind = Kind::kNumber;
  int fRegister = -1;
  int fColumn = 1;
};

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kNumber: return "a number";
    case Kind::kString: return "a string";
    case Kind::kBool: return "a condition";
  }
  return "";
}

// Nesting deeper than this is refused, so that no expression can exhaust the stack.
constexpr int kMaxDepth = 64;

// Whether the operation reads string registers (kRound reads two number registers).
bool ReadsStrings(int op) {
  // Emit uses this to pick the free list that an instruction's operand registers go back to. Each
  // operation reads operands of a single register class.
  switch (op) {
    case kCompareString:
    case kInString:
    case kIsMissingString:
    case kLength:
    case kMatches:
    case kLower:
    case kUpper:
    case kTrim: return true;
    default: return false;
  }
}

// One Compiler exists per Compile call. It writes straight into the program and variable list
// owned by the CompiledExpression under construction.
class Compiler {
 public:
  Compiler(std::string_view text, const host::Dataset& dataset, const std::string& rule_name,
           CompiledExpression::Program& program, std::vector<int>& variables)
      : fText(text), fDataset(dataset), fRuleName(rule_name), fProgram(program), fVariables(variables) {}

  // Order: size check, tokenize the whole text, parse from the lowest precedence, then require
  // every token to have been used.
  Status Run() {
    if (fText.size() > kMaxExpressionBytes) {
      return Error(
          1, fmt::format("the expression is {} bytes long; at most {} are allowed", fText.size(), kMaxExpressionBytes));
    }
    VD_RETURN_IF_ERROR(Tokenize());
    Operand result;
    VD_RETURN_IF_ERROR(ParseOr(result));
    // For "a = 1 b", parsing stops after "a = 1", and the error names 'b' at its column.
    if (Peek().fKind != TokenKind::kEnd) return Expected("an operator or the end of the expression", Peek());
    // A value expression such as "a + 1" parses but is refused here.
    if (result.fKind != Kind::kBool) {
      return Error(1, fmt::format("the expression must be a condition (true where a case violates the rule), "
                                  "not {}",
                                  KindName(result.fKind)));
    }
    fProgram.fResult = result.fRegister;
    return Status::Ok();
  }

 private:
  // ---- Messages

  Status Error(int column, const std::string& what) const {
    // For example: "$VD.CRule[2]: Expression, column 5: expected ')', found the end of the
    // expression".
    return Status::Invalid(fmt::format("{}: Expression, column {}: {}", fRuleName, column, what));
  }
  static std::string Describe(const Token& token) {
    switch (token.fKind) {
      case TokenKind::kEnd: return "the end of the expression";
      case TokenKind::kString: return fmt::format("the string '{}'", token.fText);
      default: return fmt::format("'{}'", token.fText);
    }
  }
  Status Expected(const std::string& what, const Token& token) const {
    return Error(token.fColumn, fmt::format("expected {}, found {}", what, Describe(token)));
  }
  Status KindError(const Operand& operand, Kind wanted, const std::string& context) const {
    return Error(operand.fColumn,
                 fmt::format("expected {} {}, found {}", KindName(wanted), context, KindName(operand.fKind)));
  }

  // ---- Tokens

  // Tokens are read front to back: the count of characters goes on from the last token's.
  int ColumnOf(std::size_t offset) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the column is in
    // characters. Offsets must not decrease between calls, and Tokenize keeps that order. In
    // "é=1", 'é' takes bytes 0 and 1, so '=' at offset 2 is column 2.
    for (; fCountedTo < offset; ++fCountedTo) {
      if ((static_cast<unsigned char>(fText[fCountedTo]) & 0xC0) != 0x80) ++fColumnAt;
    }
    return fColumnAt;
  }

  // The text between the quote at `pos` and its closing one, where a doubled quote stands for
  // one; false when it is not closed. `pos` ends past the closing quote.
  bool ReadQuoted(char quote, std::size_t& pos, std::string& text) const {
    // Example: 'it''s' yields it's, and pos ends just past the last quote.
    for (++pos; pos < fText.size(); ++pos) {
      if (fText[pos] != quote) {
        text += fText[pos];
      } else if (pos + 1 < fText.size() && fText[pos + 1] == quote) {
        text += quote;
        ++pos;
      } else {
        ++pos;
        return true;
      }
    }
    return false;
  }

  Status Tokenize() {
    std::size_t pos = 0;
    while (true) {
      while (pos < fText.size() && std::isspace(static_cast<unsigned char>(fText[pos]))) ++pos;
      Token token;
      token.fColumn = ColumnOf(pos);
      if (pos >= fText.size()) {
        fTokens.push_back(std::move(token));
        return Status::Ok();
      }
      const char c = fText[pos];
      const auto is_digit = [](char d) { return d >= '0' && d <= '9'; };
      // ".5" is a number, but a lone "." goes to the symbol branch and is refused.
      if (is_digit(c) || (c == '.' && pos + 1 < fText.size() && is_digit(fText[pos + 1]))) {
        const std::size_t start = pos;
        while (pos < fText.size() && (is_digit(fText[pos]) || fText[pos] == '.')) ++pos;
        // The exponent is taken only when digits follow. In "2e" the token ends at "2", and "e"
        // starts a name token.
        if (pos < fText.size() && (fText[pos] == 'e' || fText[pos] == 'E')) {
          std::size_t exp = pos + 1;
          if (exp < fText.size() && (fText[exp] == '+' || fText[exp] == '-')) ++exp;
          if (exp < fText.size() && is_digit(fText[exp])) {
            pos = exp;
            while (pos < fText.size() && is_digit(fText[pos])) ++pos;
          }
        }
        token.fKind = TokenKind::kNumber;
        token.fText.assign(fText.substr(start, pos - start));
        if (!host::io::ParseNumber(token.fText, token.fNumber)) {
          return Error(token.fColumn, fmt::format("'{}' is not a number", token.fText));
        }
      } else if (c == '\'' || c == '"') {
        token.fKind = TokenKind::kString;
        if (!ReadQuoted(c, pos, token.fText)) {
          return Error(token.fColumn, fmt::format("the string opened here has no closing {}", c));
        }
      } else if (c == '`') {
        // Any variable's name, blanks and keywords included, in backquotes.
        token.fKind = TokenKind::kName;
        // fUpper stays empty, so the name never matches a keyword.
        if (!ReadQuoted(c, pos, token.fText)) return Error(token.fColumn, "the name opened here has no closing `");
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '$' ||
                 (static_cast<unsigned char>(c) & 0x80) != 0) {
        const std::size_t start = pos;
        while (pos < fText.size() && (std::isalnum(static_cast<unsigned char>(fText[pos])) || fText[pos] == '_' ||
                                      fText[pos] == '.' || fText[pos] == '@' || fText[pos] == '$' ||
                                      fText[pos] == '#' || (static_cast<unsigned char>(fText[pos]) & 0x80) != 0)) {
          ++pos;
        }
        token.fKind = TokenKind::kName;
        token.fText.assign(fText.substr(start, pos - start));
        token.fUpper = UpperAscii(token.fText);
      } else {
        token.fKind = TokenKind::kSymbol;
        const char second = pos + 1 < fText.size() ? fText[pos + 1] : '\0';
        // These are the only two-character symbols. A lone '!' falls through to the
        // unexpected-character error.
        const bool two = (c == '<' && (second == '>' || second == '=')) || (c == '!' && second == '=') ||
                         (c == '>' && second == '=');
        if (two) {
          token.fText = {c, second};
          pos += 2;
        } else if (std::string_view("+-*/=<>(),").find(c) != std::string_view::npos) {
          token.fText.assign(1, c);
          ++pos;
        } else {
          token.fText.assign(1, c);
          return Error(token.fColumn, fmt::format("unexpected character '{}'", token.fText));
        }
      }
      fTokens.push_back(std::move(token));
    }
  }

  // Looking beyond the end yields the final kEnd token, so lookahead never indexes outside
  // fTokens.
  const Token& Peek(std::size_t ahead = 0) const { return fTokens[std::min(fNext + ahead, fTokens.size() - 1)]; }
  const Token& Take() {
    const Token& token = Peek();
    if (fNext + 1 < fTokens.size()) ++fNext;
    return token;
  }
  bool IsWord(const Token& token, const char* word) const {
    return token.fKind == TokenKind::kName && token.fUpper == word;
  }
  bool IsSymbol(const Token& token, const char* symbol) const {
    return token.fKind == TokenKind::kSymbol && token.fText == symbol;
  }
  Status Expect(const char* symbol, const std::string& what) {
    if (!IsSymbol(Peek(), symbol)) return Expected(what, Peek());
    Take();
    return Status::Ok();
  }

  // ---- Registers and instructions

  int NewRegister(Kind kind) {
    // A freed register is reused last-in, first-out. A new one is numbered only when none is free,
    // so the register counts are the peak number of live values of each class.
    std::vector<int>& free = kind == Kind::kString ? fFreeStrings : fFreeNumbers;
    if (!free.empty()) {
      const int reg = free.back();
      free.pop_back();
      return reg;
    }
    return kind == Kind::kString ? fProgram.fStringRegisters++ : fProgram.fNumberRegisters++;
  }
  void Release(int reg, bool string) {
    // Constants and loads pass -1 for unused operands, and that value is ignored here.
    if (reg >= 0) (string ? fFreeStrings : fFreeNumbers).push_back(reg);
  }
  // The result goes to a register other than the operands', which are free again afterwards
  // unless the caller reads one once more (`keep_a`).
  Operand Emit(int op, Kind kind, int column, int a, int b = -1, int arg = -1, bool keep_a = false) {
    Operand result{kind, NewRegister(kind), column};
    fProgram.fCode.push_back(Instruction{op, result.fRegister, a, b, arg});
    const bool strings = ReadsStrings(op);
    // BETWEEN keeps the left value alive so it can be compared a second time.
    if (!keep_a) Release(a, strings);
    Release(b, strings);
    return result;
  }
  Operand NumberConstant(double value, int column) {
    fProgram.fNumberConstants.push_back(value);
    return Emit(kConstNumber, Kind::kNumber, column, -1, -1, static_cast<int>(fProgram.fNumberConstants.size()) - 1);
  }
  // Values lose their trailing blanks before they are compared, and so do the expression's.
  static std::string Unpadded(std::string text) {
    // For "ab  " this erases from index 2. For an all-blank string, find_last_not_of returns npos,
    // npos + 1 wraps to 0, and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  Operand StringConstant(std::string text, int column) {
    fProgram.fStringConstants.push_back(Unpadded(std::move(text)));
    return Emit(kConstString, Kind::kString, column, -1, -1, static_cast<int>(fProgram.fStringConstants.size()) - 1);
  }

  // ---- Grammar, lowest precedence first

  // A level is a parenthesis, a function's argument or a prefix operator; the expression itself
  // is none (the first ParseOr takes fDepth from -1 to 0).
  Status Enter(const Token& token) {
    // fDepth counts open levels. The 65th nested parenthesis, 'not' or '-' fails at the token that
    // opens it.
    if (++fDepth > kMaxDepth) return Error(token.fColumn, fmt::format("nested more than {} levels deep", kMaxDepth));
    return Status::Ok();
  }

  // Called for the whole expression, for each parenthesis and for each function argument, so each
  // of these counts as one level.
  Status ParseOr(Operand& out) {
    VD_RETURN_IF_ERROR(Enter(Peek()));
    VD_RETURN_IF_ERROR(ParseAnd(out));
    while (IsWord(Peek(), "OR")) {
      Take();
      Operand right;
      VD_RETURN_IF_ERROR(ParseAnd(right));
      // Kinds are checked only after the right side is parsed, so a syntax error on the right is
      // reported before a kind error on the left.
      VD_RETURN_IF_ERROR(RequireBool(out, "before 'or'"));
      VD_RETURN_IF_ERROR(RequireBool(right, "after 'or'"));
      out = Emit(kOr, Kind::kBool, out.fColumn, out.fRegister, right.fRegister);
    }
    --fDepth;
    return Status::Ok();
  }

  Status ParseAnd(Operand& out) {
    VD_RETURN_IF_ERROR(ParseNot(out));
    while (IsWord(Peek(), "AND")) {
      Take();
      Operand right;
      VD_RETURN_IF_ERROR(ParseNot(right));
      VD_RETURN_IF_ERROR(RequireBool(out, "before 'and'"));
      VD_RETURN_IF_ERROR(RequireBool(right, "after 'and'"));
      out = Emit(kAnd, Kind::kBool, out.fColumn, out.fRegister, right.fRegister);
    }
    return Status::Ok();
  }

  // 'not' is right-recursive, so "not not a = 1" negates twice, with one level per 'not'.
  Status ParseNot(Operand& out) {
    if (IsWord(Peek(), "NOT")) {
      const Token& word = Take();
      VD_RETURN_IF_ERROR(Enter(word));
      VD_RETURN_IF_ERROR(ParseNot(out));
      --fDepth;
      VD_RETURN_IF_ERROR(RequireBool(out, "after 'not'"));
      out = Emit(kNot, Kind::kBool, word.fColumn, out.fRegister);
      return Status::Ok();
    }
    return ParsePredicate(out);
  }

  Status RequireBool(const Operand& operand, const char* context) const {
    return operand.fKind == Kind::kBool ? Status::Ok() : KindError(operand, Kind::kBool, context);
  }
  Status RequireNumber(const Operand& operand, const std::string& context) const {
    return operand.fKind == Kind::kNumber ? Status::Ok() : KindError(operand, Kind::kNumber, context);
  }

  // Comparison of two values of one kind; `keep_left` when the left value is compared again.
  Status Comparison(const Operand& left, const Operand& right, int compare, const std::string& symbol, Operand& out,
                    bool keep_left = false) {
    // Conditions cannot be compared, so "(a = 1) = (b = 2)" is refused at the left side's column.
    if (left.fKind == Kind::kBool)
      return Error(left.fColumn, fmt::format("a condition cannot be compared with '{}'", symbol));
    if (right.fKind != left.fKind) {
      return KindError(right, left.fKind,
                       fmt::format("after '{}' (the left side is {})", symbol, KindName(left.fKind)));
    }
    // The comparison code goes in fArg, and the operand kind selects the string or number form.
    const int op = left.fKind == Kind::kString ? kCompareString : kCompareNumber;
    out = Emit(op, Kind::kBool, left.fColumn, left.fRegister, right.fRegister, compare, keep_left);
    return Status::Ok();
  }

  Status ParsePredicate(Operand& out) {
    // At most one comparison per predicate. In "a < b < c" the second '<' is left over, and Run
    // reports it.
    VD_RETURN_IF_ERROR(ParseAdditive(out));
    const Token& next = Peek();
    static const std::pair<const char*, int> kCompares[] = {{"=", kEq},  {"<>", kNe}, {"!=", kNe}, {"<", kLt},
                                                            {"<=", kLe}, {">", kGt},  {">=", kGe}};
    for (const auto& [symbol, compare] : kCompares) {
      if (!IsSymbol(next, symbol)) continue;
      // The text is copied as written, so a message says '!=' or '<>' to match the user's
      // spelling, although both compile to kNe.
      const std::string written = Take().fText;
      Operand right;
      VD_RETURN_IF_ERROR(ParseAdditive(right));
      return Comparison(out, right, compare, written, out);
    }
    if (IsWord(next, "IS")) {
      Take();
      bool negated = false;
      if (IsWord(Peek(), "NOT")) {
        Take();
        negated = true;
      }
      if (!IsWord(Peek(), "MISSING") && !IsWord(Peek(), "NULL")) return Expected("'missing' after 'is'", Peek());
      Take();
      if (out.fKind == Kind::kBool) return Error(out.fColumn, "'is missing' applies to a value, not to a condition");
      out = Emit(out.fKind == Kind::kString ? kIsMissingString : kIsMissingNumber, Kind::kBool, out.fColumn,
                 out.fRegister);
      // "is not missing" compiles as kNot applied to the is-missing result.
      if (negated) out = Emit(kNot, Kind::kBool, out.fColumn, out.fRegister);
      return Status::Ok();
    }
    bool negated = false;
    // 'not' is taken here only when 'in' or 'between' follows. Otherwise it is left in place, and
    // Run reports it as unexpected.
    if (IsWord(next, "NOT") && (IsWord(Peek(1), "IN") || IsWord(Peek(1), "BETWEEN"))) {
      Take();
      negated = true;
    }
    if (IsWord(Peek(), "IN")) {
      Take();
      VD_RETURN_IF_ERROR(ParseInList(out));
    } else if (IsWord(Peek(), "BETWEEN")) {
      Take();
      Operand low;
      Operand high;
      VD_RETURN_IF_ERROR(ParseAdditive(low));
      if (!IsWord(Peek(), "AND")) return Expected("'and' between the two bounds of 'between'", Peek());
      Take();
      VD_RETURN_IF_ERROR(ParseAdditive(high));
      Operand above;
      Operand below;
      // "x between 1 and 5" compiles to x >= 1 and x <= 5. The 'and' between the bounds is
      // consumed here before ParseAnd can see it, because bounds are parsed only at additive
      // level.
      VD_RETURN_IF_ERROR(Comparison(out, low, kGe, "between", above, /*keep_left=*/true));
      VD_RETURN_IF_ERROR(Comparison(out, high, kLe, "between ... and", below));
      out = Emit(kAnd, Kind::kBool, out.fColumn, above.fRegister, below.fRegister);
    } else {
      if (negated) return Expected("'in' or 'between' after 'not'", Peek());
      return Status::Ok();
    }
    if (negated) out = Emit(kNot, Kind::kBool, out.fColumn, out.fRegister);
    return Status::Ok();
  }

  // `in ( constant, ... )`: constants of the left side's kind.
  Status ParseInList(Operand& out) {
    // List items are constants, not expressions. The kind of the left side decides whether strings
    // or numbers are expected.
    VD_RETURN_IF_ERROR(Expect("(", "'(' after 'in'"));
    if (out.fKind == Kind::kBool) return Error(out.fColumn, "'in' applies to a value, not to a condition");
    std::vector<double> numbers;
    std::vector<std::string> strings;
    do {
      const Token& item = Peek();
      bool minus = false;
      // A minus sign is accepted only directly before a number literal in a number list, as in "in
      // (-3, 0)". It is not accepted before a date.
      if (out.fKind == Kind::kNumber && IsSymbol(item, "-") && Peek(1).fKind == TokenKind::kNumber) {
        Take();
        minus = true;
      }
      const Token& value = Peek();
      if (out.fKind == Kind::kString) {
        if (value.fKind != TokenKind::kString) return Expected("a quoted string in the list after 'in'", value);
        strings.push_back(Unpadded(Take().fText));
      } else if (IsWord(value, "DATE")) {
        Take();
        double days = 0;
        VD_RETURN_IF_ERROR(DateLiteral(days));
        numbers.push_back(days);
      } else {
        if (value.fKind != TokenKind::kNumber) return Expected("a number in the list after 'in'", value);
        // Only one branch of the conditional runs, so exactly one token is taken.
        numbers.push_back(minus ? -Take().fNumber : Take().fNumber);
      }
      if (IsSymbol(Peek(), ",")) {
        Take();
        continue;
      }
      break;
    } while (true);
    VD_RETURN_IF_ERROR(Expect(")", "',' or ')' in the list after 'in'"));
    if (out.fKind == Kind::kString) {
      // Sorting keeps duplicates, so "in (1, 1)" stores both values.
      std::sort(strings.begin(), strings.end());
      fProgram.fStringLists.push_back(std::move(strings));
      out = Emit(kInString, Kind::kBool, out.fColumn, out.fRegister, -1,
                 static_cast<int>(fProgram.fStringLists.size()) - 1);
    } else {
      std::sort(numbers.begin(), numbers.end());
      fProgram.fNumberLists.push_back(std::move(numbers));
      out = Emit(kInNumber, Kind::kBool, out.fColumn, out.fRegister, -1,
                 static_cast<int>(fProgram.fNumberLists.size()) - 1);
    }
    return Status::Ok();
  }

  // Operators of one precedence are left-associative, so "a - b - c" is (a - b) - c. The result
  // takes the left operand's column.
  Status ParseAdditive(Operand& out) {
    VD_RETURN_IF_ERROR(ParseMultiplicative(out));
    while (IsSymbol(Peek(), "+") || IsSymbol(Peek(), "-")) {
      const std::string symbol = Take().fText;
      Operand right;
      VD_RETURN_IF_ERROR(ParseMultiplicative(right));
      VD_RETURN_IF_ERROR(RequireNumber(out, fmt::format("before '{}'", symbol)));
      VD_RETURN_IF_ERROR(RequireNumber(right, fmt::format("after '{}'", symbol)));
      out = Emit(symbol == "+" ? kAdd : kSub, Kind::kNumber, out.fColumn, out.fRegister, right.fRegister);
    }
    return Status::Ok();
  }

  Status ParseMultiplicative(Operand& out) {
    VD_RETURN_IF_ERROR(ParseUnary(out));
    while (IsSymbol(Peek(), "*") || IsSymbol(Peek(), "/")) {
      const std::string symbol = Take().fText;
      Operand right;
      VD_RETURN_IF_ERROR(ParseUnary(right));
      VD_RETURN_IF_ERROR(RequireNumber(out, fmt::format("before '{}'", symbol)));
      VD_RETURN_IF_ERROR(RequireNumber(right, fmt::format("after '{}'", symbol)));
      out = Emit(symbol == "*" ? kMul : kDiv, Kind::kNumber, out.fColumn, out.fRegister, right.fRegister);
    }
    return Status::Ok();
  }

  Status ParseUnary(Operand& out) {
    // Unary minus binds tighter than '*', so "-a * b" is (-a) * b. Each '-' counts one nesting
    // level.
    if (IsSymbol(Peek(), "-")) {
      const Token& minus = Take();
      VD_RETURN_IF_ERROR(Enter(minus));
      VD_RETURN_IF_ERROR(ParseUnary(out));
      --fDepth;
      VD_RETURN_IF_ERROR(RequireNumber(out, "after '-'"));
      out = Emit(kNeg, Kind::kNumber, minus.fColumn, out.fRegister);
      return Status::Ok();
    }
    return ParsePrimary(out);
  }

  Status DateLiteral(double& days) {
    const Token& text = Peek();
    // The string token is taken only after it parses, so errors point at the string itself.
    if (text.fKind != TokenKind::kString) return Expected("a quoted date 'yyyy-mm-dd' after 'date'", text);
    double seconds = 0;
    if (!ParseDateInFormat(text.fText, "yyyy-mm-dd", seconds)) {
      return Error(text.fColumn, fmt::format("expected a date written yyyy-mm-dd, found '{}'", text.fText));
    }
    Take();
    // The seconds are a whole number of days times 86400, so this division gives that day count
    // back.
    days = seconds / 86400.0;
    return Status::Ok();
  }

  Status ParsePrimary(Operand& out) {
    const Token& token = Peek();
    switch (token.fKind) {
      case TokenKind::kNumber:
        // The constant is emitted before Take. `token` is a reference into fTokens and stays valid
        // after Take.
        out = NumberConstant(token.fNumber, token.fColumn);
        Take();
        return Status::Ok();
      case TokenKind::kString:
        out = StringConstant(token.fText, token.fColumn);
        Take();
        return Status::Ok();
      case TokenKind::kSymbol:
        if (IsSymbol(token, "(")) {
          Take();
          // The inner kind passes through, so "(a + 1) * 2" is a number and "(a = 1)" is a
          // condition.
          VD_RETURN_IF_ERROR(ParseOr(out));
          return Expect(")", "')'");
        }
        return Expected("a value (a number, a quoted string, a date, a variable or a function)", token);
      case TokenKind::kEnd:
        return Expected("a value (a number, a quoted string, a date, a variable or a function)", token);
      case TokenKind::kName: break;
    }
    if (token.fUpper.empty()) return Variable(out);  // a name in backquotes
    // Without a following string, DATE is an ordinary name. Alone it is a variable, and before "("
    // it is looked up as a function and refused.
    if (token.fUpper == "DATE" && Peek(1).fKind == TokenKind::kString) {
      const int column = Take().fColumn;
      double days = 0;
      VD_RETURN_IF_ERROR(DateLiteral(days));
      out = NumberConstant(days, column);
      return Status::Ok();
    }
    if (IsSymbol(Peek(1), "(")) return ParseFunction(out);
    // These words cannot be variable names unless written in backquotes.
    static constexpr const char* kReserved[] = {"AND", "OR", "NOT", "IN", "BETWEEN", "IS", "MISSING", "NULL"};
    for (const char* word : kReserved) {
      if (token.fUpper == word)
        return Expected("a value (a number, a quoted string, a date, a variable or a function)", token);
    }
    return Variable(out);
  }

  Status Variable(Operand& out) {
    const Token& token = Take();
    // When the name is not found, every column name is offered to NearestName. An empty answer
    // leaves out the suggestion.
    const int index = fDataset.Find(token.fText);
    if (index < 0) {
      std::vector<std::string> names;
      names.reserve(static_cast<std::size_t>(fDataset.ColumnCount()));
      for (int k = 0; k < fDataset.ColumnCount(); ++k) names.push_back(fDataset.At(k).fInfo.fName);
      const std::string nearest = NearestName(token.fText, names);
      return Error(token.fColumn, nearest.empty()
                                      ? fmt::format("unknown variable '{}'", token.fText)
                                      : fmt::format("unknown variable '{}'; did you mean '{}'?", token.fText, nearest));
    }
    // Each index is recorded once, at its first use.
    if (std::find(fVariables.begin(), fVariables.end(), index) == fVariables.end()) fVariables.push_back(index);
    const host::VariableInfo& info = fDataset.At(index).fInfo;
    const ValueType type = TypeOfVariable(info);
    // Dates and date-times are days (date literals are too); a time of day is seconds since
    // midnight, as it is written.
    const bool days = type == ValueType::kDate && host::TimeClassOf(info.fPrint.fType) != host::TimeClass::kTime;
    // Strings, dates and other values each have their own load operation. Time-of-day variables
    // load as plain numbers.
    if (type == ValueType::kString) {
      out = Emit(kLoadString, Kind::kString, token.fColumn, -1, -1, index);
    } else {
      out = Emit(days ? kLoadDate : kLoadNumber, Kind::kNumber, token.fColumn, -1, -1, index);
    }
    return Status::Ok();
  }

  struct FunctionInfo {
    const char* fName;
    int fOp;
    Kind fArgument;
    Kind fResult;
  };

  Status ParseFunction(Operand& out) {
    static constexpr FunctionInfo kFunctions[] = {
        {"ABS", kAbs, Kind::kNumber, Kind::kNumber},       {"ROUND", kRound, Kind::kNumber, Kind::kNumber},
        {"LENGTH", kLength, Kind::kString, Kind::kNumber}, {"LOWER", kLower, Kind::kString, Kind::kString},
        {"UPPER", kUpper, Kind::kString, Kind::kString},   {"TRIM", kTrim, Kind::kString, Kind::kString},
        {"MATCHES", kMatches, Kind::kString, Kind::kBool}, {"YEAR", kYear, Kind::kNumber, Kind::kNumber},
        {"MONTH", kMonth, Kind::kNumber, Kind::kNumber},   {"DAY", kDay, Kind::kNumber, Kind::kNumber},
    };
    const Token name = Take();
    const FunctionInfo* function = nullptr;
    for (const FunctionInfo& f : kFunctions) {
      // The names in the table are distinct, so at most one entry matches.
      if (name.fUpper == f.fName) function = &f;
    }
    if (function == nullptr) {
      return Error(name.fColumn, fmt::format("unknown function '{}' (expected abs, round, length, lower, upper, trim, "
                                             "matches, year, month or day)",
                                             name.fText));
    }
    Take();  // "(": the argument's own level of nesting is counted as it is read
    Operand argument;
    // The argument is a full expression, so "abs(a - b)" works. A condition parses too, but the
    // kind check below refuses it.
    VD_RETURN_IF_ERROR(ParseOr(argument));
    const std::string lower_name = [&] {
      std::string text = function->fName;
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    }();
    if (argument.fKind != function->fArgument) {
      return KindError(argument, function->fArgument, fmt::format("as the argument of {}()", lower_name));
    }
    int second = -1;
    int pattern = -1;
    // Only round takes an optional second argument. For any other function, a comma fails at the
    // Expect for ')'.
    if (function->fOp == kRound && IsSymbol(Peek(), ",")) {
      Take();
      Operand digits;
      VD_RETURN_IF_ERROR(ParseOr(digits));
      VD_RETURN_IF_ERROR(RequireNumber(digits, "as the number of decimals of round()"));
      second = digits.fRegister;
    } else if (function->fOp == kMatches) {
      VD_RETURN_IF_ERROR(Expect(",", "',' and a quoted pattern as the second argument of matches()"));
      const Token& text = Peek();
      if (text.fKind != TokenKind::kString)
        return Expected("a quoted pattern as the second argument of matches()", text);
      // The pattern must be a string literal, so it is compiled once here rather than once per
      // case. An invalid pattern is reported with a shortened copy of the pattern and RE2's error.
      auto fp_pattern = std::make_shared<RE2>(text.fText, PatternOptions());
      if (!fp_pattern->ok()) {
        return Error(text.fColumn, fmt::format("'{}' is not a valid pattern: {}", host::Excerpt(text.fText),
                                               host::Excerpt(fp_pattern->error())));
      }
      Take();
      fProgram.fPatterns.push_back(std::move(fp_pattern));
      pattern = static_cast<int>(fProgram.fPatterns.size()) - 1;
    }
    VD_RETURN_IF_ERROR(Expect(")", fmt::format("')' after the argument of {}()", lower_name)));
    // `second` is round's decimals register, or -1. `pattern` indexes fPatterns for matches, or is
    // -1. Emit frees both argument registers.
    out = Emit(function->fOp, function->fResult, name.fColumn, argument.fRegister, second, pattern);
    return Status::Ok();
  }

  std::string_view fText;
  const host::Dataset& fDataset;
  const std::string& fRuleName;
  CompiledExpression::Program& fProgram;
  std::vector<int>& fVariables;
  std::vector<Token> fTokens;
  // Index in fTokens of the token Peek returns.
  std::size_t fNext = 0;
  // Starts at -1 so that the outermost ParseOr raises it to 0.
  int fDepth = -1;
  std::size_t fCountedTo = 0;  // ColumnOf: the offset counted up to, and its column
  int fColumnAt = 1;
  std::vector<int> fFreeNumbers;  // registers whose value was read for the last time
  std::vector<int> fFreeStrings;
};

}  // namespace

Result<CompiledExpression> CompiledExpression::Compile(std::string_view text, const host::Dataset& dataset,
                                                       const std::string& rule_name) {
  // The compiler fills the expression's members in place. On an error, VD_RETURN_IF_ERROR returns
  // early, so the partly built expression is never returned.
  CompiledExpression expression;
  Compiler compiler(text, dataset, rule_name, expression.fProgram, expression.fVariables);
  VD_RETURN_IF_ERROR(compiler.Run());
  return expression;
}

}  // namespace host::rules

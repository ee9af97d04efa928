#pragma once
// Property lists and rule names with what reading them must give, fed alike to the shared reader
// (tests/rulesyntax), to the procedure's rule records (tests/validatedata) and to the program's
// rule evaluation (tests/host/rules): each side checks what it shows of them against the same
// expectation, so the two sides cannot come to read a rule differently.
//
// Property names are those a standard rule takes as free text (Description, Minimum, Maximum),
// `List`, and names no rule has, so that the procedure side can show every value it read.
#include <climits>
#include <string>
#include <vector>

#include "rulesyntax/RuleProperties.h"

namespace rule_property_cases {

using rulesyntax::PropertyError;

struct ExpectedProperty {
  std::string fName;
  std::string fValue;
  std::vector<std::string> fItems = {};  // `List`, split
};

struct ListCase {
  std::string fText;
  char fQuote;
  PropertyError fError;
  // Read before an error, if any; a list that ends inside quotes has none.
  std::vector<ExpectedProperty> fProperties;
};

// clang-format off
inline const std::vector<ListCase> kListCases = {
    {"Description=plain text", '\0', PropertyError::kNone, {{"Description", "plain text"}}},
    // Quotes of either kind; a comma inside them does not separate.
    {"Description='a, b',Minimum=1", '\'', PropertyError::kNone, {{"Description", "a, b"}, {"Minimum", "1"}}},
    {"Description=\"a, b\"", '"', PropertyError::kNone, {{"Description", "a, b"}}},
    // Doubled quotes stand for one.
    {"Description='it''s'", '\'', PropertyError::kNone, {{"Description", "it's"}}},
    {"Description=\"say \"\"hi\"\"\"", '"', PropertyError::kNone, {{"Description", "say \"hi\""}}},
    {"Description=''''", '\'', PropertyError::kNone, {{"Description", "'"}}},
    // Mixed: the list's first quote character is its only one, the other an ordinary character.
    {"Description=\"it's\",Minimum=o'clock", '"', PropertyError::kNone,
     {{"Description", "it's"}, {"Minimum", "o'clock"}}},
    {"Description='say \"hi\"'", '\'', PropertyError::kNone, {{"Description", "say \"hi\""}}},
    {"Description='a',Minimum=\"b, c\"", '\'', PropertyError::kNone,
     {{"Description", "a"}, {"Minimum", "\"b"}, {"c\"", ""}}},
    // Empty values, and a name without "=".
    {"Description=,Minimum='',Maximum=\"\"", '\'', PropertyError::kNone,
     {{"Description", ""}, {"Minimum", ""}, {"Maximum", "\"\""}}},
    {"Description", '\0', PropertyError::kNone, {{"Description", ""}}},
    // Further "=" signs belong to the value; a name given twice is read twice.
    {"Description=a=b,description=c", '\0', PropertyError::kNone, {{"Description", "a=b"}, {"description", "c"}}},
    // Empty names.
    {"=x", '\0', PropertyError::kEmptyName, {}},
    {"Description=a,  =x,Minimum=1", '\0', PropertyError::kEmptyName, {{"Description", "a"}}},
    // Unbalanced quotes: left open, in a name, or a value not quoted as a whole.
    {"Description='open", '\'', PropertyError::kQuoteLeftOpen, {}},
    {"Description=\"a\",Minimum=\"b", '"', PropertyError::kQuoteLeftOpen, {}},
    {"Description='a'b'", '\'', PropertyError::kQuoteLeftOpen, {}},
    {"Description=a'b'", '\'', PropertyError::kBadlyQuotedValue, {}},
    {"Minimum=1,Description='a'x'b'", '\'', PropertyError::kBadlyQuotedValue, {{"Minimum", "1"}}},
    {"Description='a' 'b'", '\'', PropertyError::kBadlyQuotedValue, {}},
    {"Desc'ription'=x", '\'', PropertyError::kQuoteInName, {}},
    {"'' = x", '\'', PropertyError::kQuoteInName, {}},
    // Blanks: spaces, tabs, line ends, form feeds and vertical tabs go; inside quotes they stay.
    {"  Description  =  '  padded  '  ", '\'', PropertyError::kNone, {{"Description", "  padded  "}}},
    {"\tDescription\f=\va b\r\n,\v\f,Minimum=\t", '\0', PropertyError::kNone,
     {{"Description", "a b"}, {"Minimum", ""}}},
    // Empty specifications: a trailing comma, two in a row, nothing at all.
    {"Description=a,", '\0', PropertyError::kNone, {{"Description", "a"}}},
    {",,Description=a,, ,", '\0', PropertyError::kNone, {{"Description", "a"}}},
    {",", '\0', PropertyError::kNone, {}},
    {"", '\0', PropertyError::kNone, {}},
    // Bytes beyond ASCII are characters like any other: UTF-8, Latin-1, a non-breaking space
    // (not a blank), a name no rule has.
    {"Description=Stra\xC3\x9F" "e", '\0', PropertyError::kNone, {{"Description", "Stra\xC3\x9F" "e"}}},
    {"Description='caf\xE9, cr\xE8me'", '\'', PropertyError::kNone, {{"Description", "caf\xE9, cr\xE8me"}}},
    {"Description=\xC2\xA0x\xC2\xA0", '\0', PropertyError::kNone, {{"Description", "\xC2\xA0x\xC2\xA0"}}},
    {"Farbe\xCC\x88=\xFF,Minimum=1", '\0', PropertyError::kNone, {{"Farbe\xCC\x88", "\xFF"}, {"Minimum", "1"}}},
    // `List` values: split at blanks outside quotes, each item unquoted by itself, empty ones
    // dropped; the value itself is kept as written.
    {"List=1 2 'a b'", '\'', PropertyError::kNone, {{"List", "1 2 'a b'", {"1", "2", "a b"}}}},
    {"List= 1   2  ", '\0', PropertyError::kNone, {{"List", "1   2", {"1", "2"}}}},
    {"list='x''y' z", '\'', PropertyError::kNone, {{"list", "'x''y' z", {"x'y", "z"}}}},
    {"List='' a", '\'', PropertyError::kNone, {{"List", "'' a", {"a"}}}},
    {"List=\"a b\" 'c d'", '"', PropertyError::kNone, {{"List", "\"a b\" 'c d'", {"a b", "'c", "d'"}}}},
    {"List='1,2' 3,Minimum=0", '\'', PropertyError::kNone,
     {{"List", "'1,2' 3", {"1,2", "3"}}, {"Minimum", "0"}}},
    {"List=\t1\t2", '\0', PropertyError::kNone, {{"List", "1\t2", {"1\t2"}}}},  // only spaces separate
    {"Minimum=0,List=a'b' c", '\'', PropertyError::kBadlyQuotedItem, {{"Minimum", "0"}}},
    {"List='a'b' c'", '\'', PropertyError::kBadlyQuotedItem, {}},
};
// clang-format on

struct NumberCase {
  std::string fName;  // of a standard rule, "$VD.SRule[n]"
  int fNumber;        // 0: names none
};

inline const std::vector<NumberCase> kNumberCases = {
    {"$VD.SRule[3]", 3},
    {"$vd.srule[12]", 12},
    {"$Vd.sRuLe[1]", 1},
    {"$VD.SRule[007]", 7},
    {"$VD.SRule[0000000002]", 2},  // more digits than any int has, most of them zeros
    {"$VD.SRule[2147483647]", INT_MAX},
    {"$VD.SRule[2147483648]", 0},
    {"$VD.SRule[99999999999999999999]", 0},
    {"$VD.SRule[0]", 0},
    {"$VD.SRule[000]", 0},
    {"$VD.SRule[]", 0},
    {"$VD.SRule[x]", 0},
    {"$VD.SRule[ 3]", 0},
    {"$VD.SRule[3 ]", 0},
    {"$VD.SRule[-3]", 0},
    {"$VD.SRule[+3]", 0},
    {"$VD.SRule[1]x", 0},
    {"$VD.SRule[1][2]", 0},
    {"$VD.SRule3]", 0},
    {"$VD.SRule[3", 0},
    {"$VD.CRule[3]", 0},
    {"$VD.SRuleRef[3]", 0},
    {"X", 0},
    {"$VD.SRule[\xD9\xA3]", 0},  // an Arabic-Indic digit three
    {"$VD.SRule[\xC2\xB3]", 0},  // a superscript three
};

}  // namespace rule_property_cases

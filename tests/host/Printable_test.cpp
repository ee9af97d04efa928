#include "host/Printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesEveryByteThatWouldNotPrintAsItself) {
  struct Case {
    std::string fInput;
    std::string fShown;
  };
  const Case cases[] = {
      {"plain text, 'quotes' and \\ stay", "plain text, 'quotes' and \\ stay"},
      {"", ""},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\nand\rthere", "tab\\x09here\\x0aand\\x0dthere"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},  // a terminal control sequence
      {"del\x7f", "del\\x7f"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x98\x80",
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\x85next line", "\\xc2\\x85next line"},  // a C1 control, valid UTF-8 all the same
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},    // not UTF-8
      {"cut \xe2\x82", "cut \\xe2\\x82"},            // a sequence cut short at the end
      {"\xc0\xaf overlong", "\\xc0\\xaf overlong"},
      {"\xed\xa0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
      {"\xf4\x90\x80\x80 beyond", "\\xf4\\x90\\x80\\x80 beyond"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::Printable(c.fInput), c.fShown) << c.fShown;
}

}  // namespace

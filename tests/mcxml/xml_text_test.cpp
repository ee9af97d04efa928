// Escaping, number formatting and text replacement of the XML writer.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "mcxml/XMLText.h"

namespace xml = RUReredArezIZI;

namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(XmlTextTest, AttributeValuesEscapeFourCharactersAmpersandFirst) {
  const TextCase cases[] = {
      {"plain", "plain"},
      {"a<b", "a&lt;b"},
      {"a>b", "a&gt;b"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"R&D", "R&amp;D"},
      // The ampersands of the entities just made are not escaped again.
      {"<&\">", "&lt;&amp;&quot;&gt;"},
      {"&amp;", "&amp;amp;"},
      {"it's", "it's"},  // the apostrophe stays: values are always double-quoted
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml::EscapeAttributeValue(c.input), c.expected) << c.input;
  }
}

TEST(XmlTextTest, TextNodesEscapeOnlyAmpersandAndLessThan) {
  const TextCase cases[] = {
      {"&amp;", "&amp;amp;"},
      {"a > b", "a > b"},
      {"a < b", "a &lt; b"},
      {"\"quoted\"", "\"quoted\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml::EscapeText(c.input), c.expected) << c.input;
  }
}

TEST(XmlTextTest, ReplaceAllResumesAfterEachReplacement) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // the replacement holds the searched text: no endless loop
      {"abcabc", "bc", "", "aa"},         {"xyz", "", "q", "xyz"},  // nothing to find
      {"&&", "&", "&amp;", "&amp;&amp;"}, {"none", "z", "y", "none"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    xml::ReplaceAll(text, c.find, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.find;
  }
}

TEST(XmlTextTest, NumbersUseFifteenSignificantDigits) {
  // Expected texts are what printf("%.15g") gives in the C locale.
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {2.5, "2.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.0, "0"},
      {-0.0, "-0"},
      {70.0, "70"},
      {1e15, "1e+15"},
      {123456789012345.0, "123456789012345"},
      {1e-5, "1e-05"},
      {0.0001, "0.0001"},
      {-1.5e300, "-1.5e+300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml::NumberToText(c.value), c.expected) << c.expected;
  }
  EXPECT_EQ(xml::NumberToText(2.5, "%.3f"), "2.500");
  EXPECT_EQ(xml::NumberToText(1.0 / 3.0, "%.15g"), "0.333333333333333");
  EXPECT_EQ(xml::IntegerToText(5), "5");
  EXPECT_EQ(xml::IntegerToText(-2147483648LL), "-2147483648");
}

// Switches LC_NUMERIC to a locale with a decimal comma for one test. When the system has none
// installed, one is compiled into the build tree (glibc finds it through LOCPATH).
class CommaLocale {
 public:
  CommaLocale() : fSaved(std::setlocale(LC_NUMERIC, nullptr)) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
      fActive = true;
      return;
    }
    std::string dir = std::string(VD_BINARY_DIR) + "/test-locales";
    std::string command = "mkdir -p '" + dir + "' && (test -d '" + dir +
                          "/de_DE.UTF-8' || localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8') >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
      setenv("LOCPATH", dir.c_str(), 1);
      fActive = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, fSaved.c_str()); }
  bool Active() const { return fActive; }

 private:
  std::string fSaved;
  bool fActive = false;
};

TEST(XmlTextTest, NumbersKeepTheDecimalPointWhateverTheLocale) {
  CommaLocale locale;
  if (!locale.Active()) {
    GTEST_SKIP() << "no locale with a decimal comma could be made";
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
  ASSERT_STREQ(buffer, "2,5");  // the locale is in effect
  EXPECT_EQ(xml::NumberToText(2.5), "2.5");
  EXPECT_EQ(xml::NumberToText(2.5, "%.2f"), "2.50");
  EXPECT_EQ(xml::NumberToText(-1234.5, "%.15g"), "-1234.5");
}

}  // namespace

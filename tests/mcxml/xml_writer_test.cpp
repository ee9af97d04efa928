// Element layout, documents and the UTF-8 conversion of the XML writer.
#include <clocale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "mcxml/XMLDocument.h"
#include "mcxml/XMLUtf8.h"

namespace xml = RUReredArezIZI;

namespace {

// Serializes a node to a string with pretty printing switched on or off. Pretty output starts with
// a newline before the first tag.
std::string Text(const xml::XMLInterface& node, bool pretty = true) {
  std::string text;
  xml::XMLWriteOptions options;
  options.fPretty = pretty;
  node.ToString(text, options);
  return text;
}

// An element with no attributes or children closes itself.
TEST(XmlWriterTest, EmptyElementIsNameAndSlash) {
  EXPECT_EQ(Text(*xml::CreateElement("Empty")), "\n<Empty/>");
  EXPECT_EQ(Text(*xml::CreateElement("Empty"), /*pretty=*/false), "<Empty/>");
}

// Each attribute goes on its own line, one tab deeper than its tag, and the ">" follows the last
// attribute. The number 3.0 is written as "3". In the attribute, the quotes, "<" and "&" are
// escaped. In the text node only "&" is escaped and ">" stays.
TEST(XmlWriterTest, PrettyOutputPutsEveryTagAndAttributeOnItsOwnLine) {
  auto root = xml::CreateElement("Root");
  root->AddAttribute("version", "1.0");
  root->AddAttribute("count", 3.0);
  auto child = xml::CreateElement("Child");
  child->AddAttribute("note", "a<b & \"c\"");
  auto text = xml::CreateElement("Text");
  text->AddChild(xml::CreateString("x > y & z"));
  child->AddChild(std::move(text));
  root->AddChild(std::move(child));
  root->AddChild(xml::CreateElement("Last"));
  EXPECT_EQ(Text(*root),
            "\n<Root"
            "\n\tversion=\"1.0\""
            "\n\tcount=\"3\">"
            "\n\t<Child"
            "\n\t\tnote=\"a&lt;b &amp; &quot;c&quot;\">"
            "\n\t\t<Text>x > y &amp; z</Text>"  // text and end tag follow the start tag directly
            "\n\t</Child>"
            "\n\t<Last/>"
            "\n</Root>");
}

// The declaration and a newline come first. Without pretty printing, the root and its children
// then follow on a single line.
TEST(XmlWriterTest, WithoutPrettyADocumentIsOneLineAfterTheDeclaration) {
  auto root = xml::CreateElement("Root");
  root->AddAttribute("a", "1");
  auto child = xml::CreateElement("Child");
  child->AddAttribute("b", "2");
  root->AddChild(std::move(child));
  std::ostringstream out;
  xml::WriteDocument(out, nullptr, *root, /*pretty=*/false);
  EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Root a=\"1\"><Child b=\"2\"/></Root>");
}

// The DOCTYPE line sits between the declaration and the root. When a third argument is given, it
// is written in brackets on lines of its own. A document type serialized alone also carries the
// declaration.
TEST(XmlWriterTest, DocumentTypeCarriesTheDeclarationAndTheSystemIdentifier) {
  auto root = xml::CreateElement("Doc");
  auto docType = xml::CreateDocType("Doc", "doc.dtd");
  std::ostringstream out;
  xml::WriteDocument(out, docType.get(), *root, /*pretty=*/true);
  EXPECT_EQ(out.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<!DOCTYPE Doc SYSTEM \"doc.dtd\">\n"
            "<Doc/>");

  auto withSubset = xml::CreateDocType("Doc", "doc.dtd", "<!ENTITY e \"x\">");
  EXPECT_EQ(Text(*withSubset),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<!DOCTYPE Doc SYSTEM \"doc.dtd\"\n[<!ENTITY e \"x\">\n]>");
}

// The root's leading newline is not doubled after the declaration, so a single newline separates
// them.
TEST(XmlWriterTest, PrettyDocumentWithoutDocumentTypeStartsTheRootOnTheSecondLine) {
  auto root = xml::CreateElement("Root");
  root->AddChild(xml::CreateElement("Child"));
  std::ostringstream out;
  xml::WriteDocument(out, nullptr, *root, /*pretty=*/true);
  EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Root>\n\t<Child/>\n</Root>");
}

// Restores the process's character type locale after a test.
class CtypeLocale {
 public:
  // The current name is copied into a string before the next setlocale call, because later calls
  // may overwrite the buffer that setlocale returns. The destructor restores the saved name so
  // other tests run under the locale they started with.
  explicit CtypeLocale(const char* name) : fSaved(std::setlocale(LC_CTYPE, nullptr)) {
    fActive = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~CtypeLocale() { std::setlocale(LC_CTYPE, fSaved.c_str()); }
  bool Active() const { return fActive; }

 private:
  std::string fSaved;
  bool fActive = false;
};

// ToUtf8's result depends on LC_CTYPE, which these tests set. In a UTF-8 locale, valid input of
// one to four bytes per character comes back unchanged. A lone 0xE9 is not valid UTF-8 here, so
// the whole result is empty.
TEST(XmlWriterTest, Utf8ConversionFromAUtf8LocaleKeepsEveryCharacter) {
  CtypeLocale locale("C.UTF-8");
  if (!locale.Active()) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  // One, two, three and four bytes per character.
  const std::string texts[] = {"abc", "caf\xC3\xA9",
                               "\xE2\x82\xAC"
                               "5",
                               "\xF0\x9F\x98\x80!"};
  for (const std::string& text : texts) {
    EXPECT_EQ(xml::ToUtf8(text), text);
  }
  EXPECT_EQ(xml::ToUtf8("\xE9"), "");  // a byte that does not decode: empty
}

// ASCII always passes through. A high byte gives either an empty result or its two-byte UTF-8
// form, depending on how the C library treats the classic locale, and either outcome is accepted.
TEST(XmlWriterTest, Utf8ConversionFromTheClassicLocalePassesAsciiAndRefusesHighBytes) {
  CtypeLocale locale("C");
  ASSERT_TRUE(locale.Active());
  EXPECT_EQ(xml::ToUtf8("plain <ascii>"), "plain <ascii>");
  if (xml::ToUtf8("\xE9").empty()) {
    SUCCEED();
  } else {
    EXPECT_EQ(xml::ToUtf8("\xE9"), "\xC3\xA9");  // a C library that maps the C locale to Latin-1
  }
}

// The cases sit on the range boundaries: 0x7F is the last one-byte code and 0x80 the first
// two-byte one, so 0x80 becomes C2 80. The same pattern holds at 0x7FF/0x800 and 0xFFFF/0x10000,
// with 0x10FFFF as the highest code. Codes from 0xD800 to 0xDFFF append nothing.
TEST(XmlWriterTest, CodePointsEncodeByRange) {
  struct Case {
    char32_t code;
    const char* expected;
  };
  const Case cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xD800, ""},  // a surrogate alone has no form
      {0xDFFF, ""},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out;
    xml::AppendUtf8(out, c.code);
    EXPECT_EQ(out, c.expected) << std::hex << static_cast<unsigned>(c.code);
  }
}

// The content is already UTF-8 in a UTF-8 locale, so the converting writer must produce the same
// bytes as the plain one.
TEST(XmlWriterTest, Utf8DocumentConvertsEveryPart) {
  CtypeLocale locale("C.UTF-8");
  if (!locale.Active()) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  auto root = xml::CreateElement("R");
  root->AddAttribute("name", "caf\xC3\xA9");
  std::ostringstream plain;
  std::ostringstream converted;
  xml::WriteDocument(plain, nullptr, *root, /*pretty=*/false);
  xml::WriteDocumentUtf8(converted, nullptr, *root, /*pretty=*/false);
  EXPECT_EQ(plain.str(), converted.str());
}

// Adding a null child or a null attribute aborts, with a message that matches a pattern naming
// xmlelement and the kind of item.
TEST(XmlWriterDeathTest, NullChildOrAttributeIsAProgrammingError) {
  auto root = xml::CreateElement("R");
  EXPECT_DEATH(root->AddChild(nullptr), "xmlelement.*element");
  EXPECT_DEATH(root->AddAttribute(std::unique_ptr<xml::XMLAttribute>()), "xmlelement.*attribute");
}

}  // namespace

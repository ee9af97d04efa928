// The HTML page: self-contained, spanning labels, escaped texts, messages by level.
#include <gtest/gtest.h>

#include <sstream>

#include "host/output/BpError.h"
#include "host/output/BpProcedure.h"
#include "host/output/OutputApi.h"

namespace {

// The second argument marks a text as localizable: Loc texts can be replaced by their translation
// when rendered, Plain texts are shown as written.
BpString Loc(const std::string& text) { return BpString(text, true); }
BpString Plain(const std::string& text) { return BpString(text, false); }

// Builds one document per test. The command text contains <b> to show escaping. The table has a
// two-row label dimension and a column group of two identifiers, one of which carries a footnote.
// Three messages are added, one at each level. The document is global, so it is reset before and
// after each test.
class HtmlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::output::ResetDocument();
    host::output::BeginCommand("VALIDATEDATA VARIABLES=a <b>.");
    BpProcedure procedure("ValidateData", 10);
    auto heading = procedure.Heading(Loc("Identifier Checks"));
    auto table = heading->PivotTable(Loc("Duplicate Identifiers"), "DuplicateIdentifiers", true);
    auto rows = table->Dimension(Loc("Duplicate Identifiers Group"), 2);
    rows->Position(0, 1, false, false);
    auto columns = table->Dimension(Loc("Identifier"), 2);
    columns->Position(1, 1, true, false);
    rows->Category(BpNumber(1, BpNumberFormat::kCount));
    columns->Category(Loc("Number of Duplicates"))->Cell(BpNumber(2, BpNumberFormat::kCount));
    // The grouped columns follow the single "Number of Duplicates" column; the group's label spans
    // its two members.
    BpGroup* ids = columns->Group(Loc("Identifier"), true, 2);
    ids->Category(Plain("id"))->Cell(Plain("A&B"));
    ids->Category(Plain("site"))->Cell(Plain("x\ny"));
    ids->Category(Plain("site"))->Note(BpAnnotation(Plain("site note"), -1, 0));
    // The last argument is the level: 3 renders as an error, 2 as a warning, 1 as a note, as the
    // expected classes show.
    BpError(Plain("Bad <thing>."), 2, 3);
    // Localizable, so the page shows its translation, "Some requested output ...", and not this
    // key.
    BpError(Loc("Some output not displayed ..."), 2, 2);
    BpError(Plain("Just so."), 2, 1);
  }
  void TearDown() override { host::output::ResetDocument(); }

  static std::string Page() {
    std::ostringstream out;
    // Dataset name, date and case count are the values shown in the page's header list; title and
    // save folder are left empty.
    host::output::RenderHtml(out, {"clinic.csv", "2024-05-01", 120, /*fTitle=*/"", /*fSaveDir=*/""});
    return out.str();
  }
};

// The page must start with the doctype and carry its styles inline. It must not contain any
// script, remote link, src attribute, stylesheet link, @import or url(), so it opens without
// anything outside the file.
TEST_F(HtmlRenderTest, PageIsSelfContained) {
  const std::string page = Page();
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  for (const char* absent : {"<script", "http://", "https://", " src=", "<link", "@import", "url("}) {
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  }
  EXPECT_NE(page.find("<style>"), std::string::npos);
}

// Anchors are numbered in document order across items: the command, then heading-2 and table-3.
// Texts escape &, < and >, a newline in a cell becomes <br>, and numeric cells get the num class.
TEST_F(HtmlRenderTest, ContentIsPresentAndEscaped) {
  const std::string page = Page();
  const char* expected[] = {
      "<dt>Dataset</dt><dd>clinic.csv</dd>", "<dt>Cases</dt><dd>120</dd>", "<dt>Date</dt><dd>2024-05-01</dd>",
      "<pre class=\"command-text\">VALIDATEDATA VARIABLES=a &lt;b&gt;.</pre>",
      "<h3 id=\"heading-2\">Identifier Checks</h3>",
      // The group label spans its two columns; the labels beside it reach down two rows.
      "<th scope=\"colgroup\" colspan=\"2\">Identifier</th>",
      "<th class=\"corner\" rowspan=\"2\">Duplicate Identifiers Group</th>",
      "<th scope=\"col\">site<sup class=\"fn\">a</sup></th>", "<td class=\"data num\">2</td>",
      "<td class=\"data\">A&amp;B</td>", "<td class=\"data\">x<br>y</td>", "<li><sup>a</sup>site note</li>",
      "<div class=\"msg msg-error\" role=\"alert\"><span class=\"level\">Error:</span>Bad "
      "&lt;thing&gt;.</div>",
      "<div class=\"msg msg-warning\" role=\"note\"><span class=\"level\">Warning:</span>Some requested "
      "output",
      "<div class=\"msg msg-note\" role=\"note\"><span class=\"level\">Note:</span>Just so.</div>",
      "<li><span><a href=\"#table-3\" class=\"table-entry\">Duplicate Identifiers</a></span></li>"};
  for (const char* text : expected) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

// The contents list a command's tables on one line per split group, so that tables of the same
// title in different groups can be told apart.
TEST(HtmlRenderToc, TablesAreListedPerSplitGroup) {
  // The command text has two lines, so the contents line must cut it after the first.
  host::output::ResetDocument();
  host::output::BeginCommand("VALIDATEDATA VARIABLES=a\n  /CASECHECKS REPORTEMPTY=YES.");
  {
    BpProcedure procedure("ValidateData", 10);
    for (const char* site : {"1", "2"}) {
      // The split is set before each table is made, so each table belongs to the group current at
      // its creation.
      host::output::SetCurrentSplit({{"site", site}});
      for (const char* title : {"Case Checks", "Rule Summary"}) {
        auto table = procedure.PivotTable(Loc(title), "T", true);
        auto rows = table->Dimension(Loc("Rows"), 2);
        rows->Position(0, 1, false, false);
        auto columns = table->Dimension(Loc("Columns"), 2);
        columns->Position(1, 1, false, false);
        rows->Category(Plain("r"));
        columns->Category(Plain("c"))->Cell(Plain("x"));
      }
    }
    host::output::SetCurrentSplit({});
  }
  std::ostringstream out;
  // Renders with default options, since this test looks only at the contents list.
  host::output::RenderHtml(out, {});
  const std::string page = out.str();
  // Reset right after rendering, because the document is global and other tests start from it
  // empty.
  host::output::ResetDocument();
  // The command's first line ends with an ellipsis. Tables of a split group share one line after
  // its "site = n" label, separated by a middle dot hidden from screen readers. Table numbering
  // continues across groups: 2 and 3 for site 1, then 4.
  const char* expected[] = {
      // The first line of the command, marked as cut.
      "<a href=\"#command-1\">ValidateData</a><span class=\"command-line\">VALIDATEDATA VARIABLES=a \u2026</span>",
      "<li><span class=\"split-label\">site = 1</span><span><a href=\"#table-2\" class=\"table-entry\">Case "
      "Checks</a> <span class=\"sep\" aria-hidden=\"true\">\u00b7</span> <a href=\"#table-3\" "
      "class=\"table-entry\">Rule Summary</a></span></li>",
      "<li><span class=\"split-label\">site = 2</span><span><a href=\"#table-4\" class=\"table-entry\">Case "
      "Checks</a>"};
  for (const char* text : expected) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

}  // namespace

#pragma once
// Turns cell texts into what a reader sees: numbers in their format, variables and values as
// chosen, composites expanded, localizable texts translated through the message catalogue.
#include <optional>
#include <string>
#include <vector>

#include "host/output/BpCellText.h"

namespace host::output {

// A number in one of the output formats; the system-missing value (and NaN) shows as ".".
std::string FormatNumberText(double value, BpNumberFormat format);

// While one is alive, statistics in the kSignificant format render with full precision, as the
// JSON output wants them; text and HTML show them to four significant digits.
class FullPrecisionScope {
 public:
  FullPrecisionScope();
  ~FullPrecisionScope();
  FullPrecisionScope(const FullPrecisionScope&) = delete;
  FullPrecisionScope& operator=(const FullPrecisionScope&) = delete;

 private:
  bool fWasFull;
};

// The text a reader sees, translated when the cell text is localizable.
std::string RenderCellText(const BpCellText& text);

// Expands a composite template with its arguments (the language is described in BpComposite.h).
std::string ExpandTemplate(const std::string& templ, const std::vector<BpCellText>& args);

// The message key of a text: the text or template as the caller passed it, untranslated and
// unexpanded.
std::string MessageKey(const BpCellText& text);

// The figure behind a cell text, for a renderer that writes numbers as numbers beside their text.
struct CellFigure {
  double fValue = 0;      // as computed, not rounded to the digits the text shows
  bool fMissing = false;  // system-missing, or no finite figure (NaN, infinite): no number to give
  bool fCount = false;    // a count: a whole number but for weighting
};

// The figure of a number or of a numeric case value; none for texts, dates and times.
std::optional<CellFigure> FigureOf(const BpCellText& text);

// Numbers are right-aligned in grids.
bool IsNumeric(const BpCellText& text);

}  // namespace host::output

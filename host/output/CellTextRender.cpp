/*
 * Renders cell texts to display strings and expands composite templates. RenderCellText dispatches
 * on the text's kind. Composites go through ExpandTemplate, which replaces top-level ^k or %k with
 * argument k and expands bracketed list groups through FindGroupEnd, SplitPieces and ExpandGroup;
 * these call RenderCellText back for every argument they insert. Numbers go through
 * FormatNumberText, whose kSignificant output depends on the gFullPrecision flag that a
 * FullPrecisionScope raises for its lifetime.
 */
#include "host/output/CellTextRender.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "host/data/MCMissing.h"
#include "host/output/MessageCatalog.h"

namespace host::output {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Entries are joined with a comma and a space; an empty list gives an empty string.
std::string JoinList(const std::vector<BpCellText>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ", ";
    out += RenderCellText(entries[i]);
  }
  return out;
}

std::string TopLevelArgument(const std::vector<BpCellText>& args, int number) {
  // Argument numbers are one-based single digits; 0, or a number past the last argument, expands
  // to nothing.
  if (number < 1 || static_cast<std::size_t>(number) > args.size()) return {};
  return RenderCellText(args[static_cast<std::size_t>(number - 1)]);
}

// Highest k of `marker`k in a piece of a list group, 0 when there is none.
int HighestPlaceholder(const std::string& piece, char marker) {
  int highest = 0;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    // An escaped character is skipped, so \%1 does not count as a placeholder.
    if (piece[i] == '\\' && i + 1 < piece.size()) {
      ++i;
      continue;
    }
    if (piece[i] == marker && i + 1 < piece.size() && IsDigit(piece[i + 1])) {
      // Only one digit is read: %12 counts as %1 followed by a literal 2.
      highest = std::max(highest, piece[i + 1] - '0');
      ++i;
    }
  }
  return highest;
}

// A piece of a list group with `marker`k replaced by element k of one entry. Without an entry
// (`entry` null) the piece is plain text.
std::string RenderPiece(const std::string& piece, char marker, const std::vector<BpCellText>* list,
                        std::size_t entry_start, std::size_t entry_size) {
  std::string out;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    char c = piece[i];
    // Only \: and \n are unescaped here; any other backslash is copied as written.
    if (c == '\\' && i + 1 < piece.size() && (piece[i + 1] == ':' || piece[i + 1] == 'n')) {
      out += piece[i + 1] == ':' ? ':' : '\n';
      ++i;
      continue;
    }
    if (list != nullptr && c == marker && i + 1 < piece.size() && IsDigit(piece[i + 1])) {
      std::size_t k = static_cast<std::size_t>(piece[i + 1] - '0');
      std::size_t index = entry_start + k - 1;
      // An element past the entry's size or past the list's end renders as nothing, which is how a
      // short final entry gets empty elements; %0 renders as nothing too.
      if (k >= 1 && k <= entry_size && index < list->size()) out += RenderCellText((*list)[index]);
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

// The first piece uses %k, the middle piece ^k and the last piece $k, each k naming an element of
// one entry; the entry size is the highest k across all three pieces.
std::string ExpandGroup(const std::vector<std::string>& pieces, const std::vector<BpCellText>& args, int list_number) {
  const std::string& first = pieces[0];
  const std::string& following = pieces[1];
  const std::string& last = pieces[2];

  std::vector<BpCellText> single;
  const std::vector<BpCellText>* list = &single;
  // A list number out of range leaves the list empty, so the whole group expands to nothing.
  if (list_number >= 1 && static_cast<std::size_t>(list_number) <= args.size()) {
    const BpCellText& arg = args[static_cast<std::size_t>(list_number - 1)];
    if (arg.GetKind() == BpCellText::Kind::kList) {
      list = &arg.GetArgs();
    } else {
      single.push_back(arg);  // a plain argument is a list of one
    }
  }

  int first_size = HighestPlaceholder(first, '%');
  int last_size = HighestPlaceholder(last, '$');
  std::size_t entry_size =
      static_cast<std::size_t>(std::max({1, first_size, HighestPlaceholder(following, '^'), last_size}));
  // A short final entry still shows; its missing elements are empty.
  std::size_t entries = (list->size() + entry_size - 1) / entry_size;
  if (entries == 0) return {};

  std::string out;
  std::size_t next = 0;
  // A first piece with placeholders consumes entry 0; without them it is a plain prefix, and the
  // entries go to the middle and last pieces.
  if (first_size > 0) {
    out += RenderPiece(first, '%', list, 0, entry_size);
    next = 1;
  } else {
    out += RenderPiece(first, '%', nullptr, 0, 0);
  }
  bool last_takes_entry = last_size > 0;
  // For example, with 3 entries and both the first and last pieces taking entries, the middle
  // piece renders entry 1 only.
  std::size_t following_end = last_takes_entry ? entries - 1 : entries;
  for (std::size_t entry = next; entry < following_end; ++entry) {
    out += RenderPiece(following, '^', list, entry * entry_size, entry_size);
  }
  if (last_takes_entry) {
    // With a single entry that the first piece has already taken, entries - 1 < next, so the last
    // piece is left out rather than repeating that entry.
    if (entries - 1 >= next) out += RenderPiece(last, '$', list, (entries - 1) * entry_size, entry_size);
  } else {
    out += RenderPiece(last, '$', nullptr, 0, 0);
  }
  return out;
}

// Finds the `]` that closes a group opened before `from`; escapes are skipped.
std::size_t FindGroupEnd(const std::string& templ, std::size_t from) {
  // Returns npos when the text ends first; ExpandTemplate then copies the '[' as plain text.
  for (std::size_t i = from; i < templ.size(); ++i) {
    if (templ[i] == '\\' && i + 1 < templ.size()) {
      ++i;
    } else if (templ[i] == ']') {
      return i;
    } else if (templ[i] == '[') {
      return std::string::npos;  // groups do not nest
    }
  }
  return std::string::npos;
}

std::vector<std::string> SplitPieces(const std::string& body) {
  // Splits on the first two unescaped colons, and later colons stay in the last piece; escapes are
  // copied with their backslash so that RenderPiece can unescape them.
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 1 < body.size()) {
      pieces.back() += body[i];
      pieces.back() += body[i + 1];
      ++i;
    } else if (body[i] == ':' && pieces.size() < 3) {
      pieces.emplace_back();
    } else {
      pieces.back() += body[i];
    }
  }
  // Missing pieces are empty: "a" gives {"a", "", ""}.
  pieces.resize(3);
  return pieces;
}

std::string RenderVariable(const BpCellText& text) {
  const std::string& name = text.GetText();
  const std::string& label = text.GetLabel();
  switch (text.GetShow()) {
    // An empty label falls back to the name for both codes that show the label.
    case BpCellText::kShowLabel: return label.empty() ? name : label;
    case BpCellText::kShowBoth: return label.empty() ? name : name + " (" + label + ")";
    default: return name;
  }
}

bool gFullPrecision = false;  // the output is rendered on the calling thread only

// Four significant digits, and every digit before the decimal point of a large number
// ("123457", not "1.235e+05").
std::string SignificantText(double value) {
  // Full precision uses 15 significant digits, the same as kGeneralStat.
  if (gFullPrecision) return fmt::format("{:.15g}", value);
  // From 1e4 up to 1e15 the integer part is shown whole, rounded to no decimals: 123456.7 shows as
  // "123457".
  if (std::fabs(value) >= 1e4 && std::fabs(value) < 1e15) return fmt::format("{:.0f}", value);
  return fmt::format("{:.4g}", value);
}

}  // namespace

FullPrecisionScope::FullPrecisionScope() : fWasFull(gFullPrecision) { gFullPrecision = true; }

FullPrecisionScope::~FullPrecisionScope() { gFullPrecision = fWasFull; }

std::string FormatNumberText(double value, BpNumberFormat format) {
  // The system-missing value is matched by exact equality.
  if (value == MCMV::gMissingValue || std::isnan(value)) return ".";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::string text;
  switch (format) {
    case BpNumberFormat::kCount: text = fmt::format("{:.0f}", value); break;
    case BpNumberFormat::kPercent: text = fmt::format("{:.1f}%", value); break;
    case BpNumberFormat::kCoefficient: text = fmt::format("{:.3f}", value); break;
    case BpNumberFormat::kGeneralStat: text = fmt::format("{:.15g}", value); break;
    case BpNumberFormat::kSignificant: text = SignificantText(value); break;
  }
  // Rounding a small negative value must not show a sign on zero.
  if (text[0] == '-' && text.find_first_not_of("-0.%") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string ExpandTemplate(const std::string& templ, const std::vector<BpCellText>& args) {
  std::string out;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    char c = templ[i];
    if (c == '\\' && i + 1 < templ.size() && (templ[i + 1] == ':' || templ[i + 1] == 'n')) {
      out += templ[i + 1] == ':' ? ':' : '\n';
      ++i;
      continue;
    }
    // Both ^k and %k pick top-level argument k; $ is no top-level marker and is copied as is.
    if ((c == '^' || c == '%') && i + 1 < templ.size() && IsDigit(templ[i + 1])) {
      out += TopLevelArgument(args, templ[i + 1] - '0');
      ++i;
      continue;
    }
    if (c == '[') {
      std::size_t close = FindGroupEnd(templ, i + 1);
      // A group counts only when its ']' is followed at once by a digit naming the list argument;
      // otherwise the '[' is copied literally and scanning resumes right after it.
      if (close != std::string::npos && close + 1 < templ.size() && IsDigit(templ[close + 1])) {
        out += ExpandGroup(SplitPieces(templ.substr(i + 1, close - i - 1)), args, templ[close + 1] - '0');
        // Moves onto the digit; the loop's ++i then steps past it.
        i = close + 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string RenderCellText(const BpCellText& text) {
  switch (text.GetKind()) {
    // Localizable strings are translated; other strings pass through unchanged.
    case BpCellText::Kind::kString: return text.IsLocalizable() ? TranslateText(text.GetText()) : text.GetText();
    case BpCellText::Kind::kNumber: return FormatNumberText(text.GetValue(), text.GetFormat());
    case BpCellText::Kind::kVariable: return RenderVariable(text);
    case BpCellText::Kind::kDataValue:
      switch (text.GetShow()) {
        case BpCellText::kShowLabel: return text.GetLabel().empty() ? text.GetText() : text.GetLabel();
        case BpCellText::kShowBoth:
          return text.GetLabel().empty() ? text.GetText() : text.GetText() + " (" + text.GetLabel() + ")";
        default: return text.GetText();
      }
    case BpCellText::Kind::kComposite:
      // The template is translated before it is expanded, so the arguments are rendered into the
      // translated wording.
      return ExpandTemplate(text.IsLocalizable() ? TranslateText(text.GetText()) : text.GetText(), text.GetArgs());
    case BpCellText::Kind::kList: return JoinList(text.GetArgs());
  }
  return {};
}

// Strings and composites give their raw text, and every other kind gives its rendered form.
std::string MessageKey(const BpCellText& text) {
  switch (text.GetKind()) {
    case BpCellText::Kind::kString:
    case BpCellText::Kind::kComposite: return text.GetText();
    default: return RenderCellText(text);
  }
}

std::optional<CellFigure> FigureOf(const BpCellText& text) {
  // A figure exists only for texts whose HoldsNumber is true.
  if (!text.HoldsNumber()) return std::nullopt;
  CellFigure figure;
  figure.fValue = text.GetValue();
  // Infinities count as missing here, although FormatNumberText shows them as Infinity.
  figure.fMissing = figure.fValue == MCMV::gMissingValue || !std::isfinite(figure.fValue);
  // Only kNumber texts in the kCount format are counts; a data value never is.
  figure.fCount = text.GetKind() == BpCellText::Kind::kNumber && text.GetFormat() == BpNumberFormat::kCount;
  return figure;
}

// A numeric data value is not kNumber, so it is not aligned as a number.
bool IsNumeric(const BpCellText& text) { return text.GetKind() == BpCellText::Kind::kNumber; }

}  // namespace host::output

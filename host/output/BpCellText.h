#pragma once
// Cell texts: what goes into a label, a cell, a footnote or a message. Value types: a derived
// class only sets the base's fields, so copying through a BpCellText reference loses nothing.
#include <string>
#include <vector>

// kSignificant: a statistic shown to a few significant digits in text and HTML and with full
// precision in JSON.
enum class BpNumberFormat { kCount, kPercent, kGeneralStat, kCoefficient, kSignificant };

class BpCellText {
 public:
  enum class Kind { kString, kNumber, kVariable, kDataValue, kComposite, kList };

  virtual ~BpCellText() = default;
  BpCellText(const BpCellText&) = default;
  BpCellText& operator=(const BpCellText&) = default;

  BpCellText Replicate() const { return *this; }

  Kind GetKind() const { return fKind; }
  // Fixed English text of the system, to be looked up in the message catalogue.
  bool IsLocalizable() const { return fLocalizable; }
  const std::string& GetText() const { return fText; }  // string text, template, or value text
  double GetValue() const { return fValue; }
  // A number, or a case value of a numeric variable: GetValue() is the figure the text shows.
  bool HoldsNumber() const { return fHoldsNumber; }
  BpNumberFormat GetFormat() const { return fFormat; }
  const std::string& GetLabel() const { return fLabel; }  // variable label / value label
  const std::vector<BpCellText>& GetArgs() const { return fArgs; }
  // What a variable or data value shows: one of the kShow codes below.
  int GetShow() const { return fShow; }

  // The host's codes for what a variable or data value shows.
  static constexpr int kShowLabel = 1;  // its label; the name or value where it has none
  static constexpr int kShowName = 2;   // the variable's name, the value as formatted
  static constexpr int kShowBoth = 3;   // name or value, then the label in brackets

 protected:
  BpCellText() = default;

  Kind fKind = Kind::kString;
  bool fLocalizable = false;
  std::string fText;
  std::string fLabel;
  double fValue = 0;
  bool fHoldsNumber = false;
  BpNumberFormat fFormat = BpNumberFormat::kGeneralStat;
  int fShow = kShowName;
  std::vector<BpCellText> fArgs;  // composite arguments; a kList argument holds its entries flat
  bool fInSublist = false;

  friend class BpComposite;
};

class BpString : public BpCellText {
 public:
  BpString(const std::string& text, bool localizable);
};

class BpNumber : public BpCellText {
 public:
  BpNumber(double value, BpNumberFormat format);
};

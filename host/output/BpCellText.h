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
  BpNumberFormat GetFormat() const { return fFormat; }
  const std::string& GetLabel() const { return fLabel; }  // variable label / value label
  const std::vector<BpCellText>& GetArgs() const { return fArgs; }
  // What a variable or data value shows: 2 name / value, 1 label, 3 both.
  int GetShow() const { return fShow; }

 protected:
  BpCellText() = default;

  Kind fKind = Kind::kString;
  bool fLocalizable = false;
  std::string fText;
  std::string fLabel;
  double fValue = 0;
  BpNumberFormat fFormat = BpNumberFormat::kGeneralStat;
  int fShow = 2;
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

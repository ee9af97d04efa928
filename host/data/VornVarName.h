#pragma once
#include <string>
#include <string_view>

// A variable name. Names compare without regard to case (ASCII letters).
class VornVarName {
 public:
  VornVarName() = default;
  VornVarName(std::string text) : fText(std::move(text)) {}  // NOLINT: implicit by design
  VornVarName(const char* text) : fText(text) {}             // NOLINT

  const std::string& str() const { return fText; }
  const char* c_str() const { return fText.c_str(); }
  std::size_t size() const { return fText.size(); }
  bool empty() const { return fText.empty(); }

  bool EqualsNoCase(std::string_view other) const;
  friend bool operator==(const VornVarName& a, const VornVarName& b) { return a.EqualsNoCase(b.fText); }

 private:
  std::string fText;
};

bool AreVarNamesEqualCase(const VornVarName& a, const VornVarName& b);
std::string UpperAscii(std::string_view text);

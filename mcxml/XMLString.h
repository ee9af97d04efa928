/*
 * A text node that keeps its text as given; ToString escapes it and clears the newline and indent
 * flags.
 */
#pragma once
#include <string>

#include "mcxml/XMLInterface.h"

namespace RUReredArezIZI {

// A text node.
class XMLString : public XMLInterface {
 public:
  explicit XMLString(std::string text);
  const std::string& GetText() const { return fText; }
  void ToString(std::string& text, XMLWriteOptions& options) const override;

 private:
  std::string fText;
};

}  // namespace RUReredArezIZI

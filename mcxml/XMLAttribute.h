#pragma once
#include <string>

#include "mcxml/XMLInterface.h"

namespace RUReredArezIZI {

class XMLAttribute : public XMLInterface {
 public:
  XMLAttribute(std::string name, std::string value);
  const std::string& GetName() const { return fName; }
  const std::string& GetValue() const { return fValue; }
  // name="escaped value"; the element places the attribute on its line.
  void ToString(std::string& text, XMLWriteOptions& options) const override;

 private:
  std::string fName;
  std::string fValue;
};

}  // namespace RUReredArezIZI

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mcxml/XMLAttribute.h"
#include "mcxml/XMLInterface.h"

namespace RUReredArezIZI {

// An element with its attributes and children (elements or text), both in insertion order.
class XMLElement : public XMLInterface {
 public:
  explicit XMLElement(std::string name);

  const std::string& GetName() const { return fName; }
  void AddAttribute(const std::string& name, const std::string& text);
  void AddAttribute(const std::string& name, const char* text);
  // Formatted with 15 significant digits in the classic locale.
  void AddAttribute(const std::string& name, double number);
  void AddAttribute(std::unique_ptr<XMLAttribute> attribute);
  void AddChild(std::unique_ptr<XMLInterface> element);

  const std::vector<std::unique_ptr<XMLAttribute>>& GetAttributes() const { return fAttributes; }
  const std::vector<std::unique_ptr<XMLInterface>>& GetChildren() const { return fChildren; }

  void ToString(std::string& text, XMLWriteOptions& options) const override;

 private:
  std::string fName;
  std::vector<std::unique_ptr<XMLAttribute>> fAttributes;
  std::vector<std::unique_ptr<XMLInterface>> fChildren;
};

}  // namespace RUReredArezIZI

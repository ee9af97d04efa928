#pragma once
#include <string>

#include "mcxml/XMLInterface.h"

namespace RUReredArezIZI {

// The declaration and the document type line; written without a trailing newline.
class XMLDocType : public XMLInterface {
 public:
  XMLDocType(std::string rootName, std::string systemId, std::string internalSubset);
  void ToString(std::string& text, XMLWriteOptions& options) const override;

 private:
  std::string fRootName;
  std::string fSystemId;
  std::string fInternalSubset;
};

}  // namespace RUReredArezIZI

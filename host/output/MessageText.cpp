#include "host/output/MessageText.h"

#include "host/output/BpComposite.h"
#include "host/output/CellTextRender.h"

namespace host::output {

BpCellText ToCellText(const MessageText& message) {
  if (message.fArgs.empty()) return BpString(message.fKey, /*localizable=*/true);
  BpComposite composite(message.fKey, /*localizable=*/true);
  for (const std::string& arg : message.fArgs) composite.Add(BpString(arg, /*localizable=*/false));
  composite.Finish();
  return composite;
}

std::string RenderMessage(const MessageText& message) { return RenderCellText(ToCellText(message)); }

}  // namespace host::output

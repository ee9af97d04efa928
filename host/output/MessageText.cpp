/*
 * Turns a message's key and arguments into cell text and states where in the input the message
 * points. The key is marked localizable and each argument is added as a non-localizable string. As
 * a result, the rendered sentence and the issued document entry share one form. Rendering puts the
 * place prefix before the sentence; issuing hands the place to the document separately.
 */
#include "host/output/MessageText.h"

#include <fmt/format.h>

#include "host/output/BpComposite.h"
#include "host/output/CellTextRender.h"
#include "host/output/Document.h"

namespace host::output {

// A column alone does not make a place non-empty, because the column is only printed together with
// a positive line.
bool MessagePlace::empty() const {
  return fFile.empty() && fCommand.empty() && fLine <= 0 && fSubcommand.empty() && fKeyword.empty();
}

std::string MessagePlace::Prefix() const {
  std::string prefix;
  if (!fFile.empty()) prefix += fFile + ": ";
  if (!fCommand.empty()) prefix += fCommand + ": ";
  if (fLine > 0) prefix += fmt::format("line {}, column {}: ", fLine, fColumn);
  if (!fSubcommand.empty()) prefix += fmt::format("subcommand {}: ", fSubcommand);
  if (!fKeyword.empty()) prefix += fKeyword + ": ";
  return prefix;
}

BpCellText ToCellText(const MessageText& message) {
  // With no arguments the key is a plain localizable string. With arguments, it becomes a
  // composite, which is finished before it is returned.
  if (message.fArgs.empty()) return BpString(message.fKey, /*localizable=*/true);
  BpComposite composite(message.fKey, /*localizable=*/true);
  for (const std::string& arg : message.fArgs) composite.Add(BpString(arg, /*localizable=*/false));
  composite.Finish();
  return composite;
}

std::string RenderMessage(const MessageText& message, const MessagePlace& place) {
  return place.Prefix() + RenderCellText(ToCellText(message));
}

void IssueMessage(Severity severity, const MessageText& message, const MessagePlace& place) {
  ActiveDocument().CurrentSection().fRoot.AddMessage(severity, ToCellText(message), place);
}

}  // namespace host::output

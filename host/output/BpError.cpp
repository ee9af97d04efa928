/*
 * Adds the message, at its level's severity, to the current section of the active document.
 */
#include "host/output/BpError.h"

#include "host/output/Document.h"

BpError::BpError(const BpCellText& text, int /*show*/, int level) {
  host::output::ActiveDocument().CurrentSection().fRoot.AddMessage(host::output::SeverityOfCode(level), text);
}

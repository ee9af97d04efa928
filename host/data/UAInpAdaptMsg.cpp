#include "host/data/UAInpAdaptMsg.h"

#include "host/output/BpError.h"

void UAInpAdaptMsg::NoValidCases() {
  BpError(BpString("The active dataset has no cases, so there is nothing to validate.", true), BpError::kShowInOutput,
          BpError::kWarning);
}

void UAInpAdaptMsg::NoValidCasesForSelect() {
  BpError(BpString("The active dataset has no variables, so no cases can be selected for this command.", true),
          BpError::kShowInOutput, BpError::kWarning);
}

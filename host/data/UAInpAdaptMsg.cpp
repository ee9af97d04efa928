/*
 * Both notices go out as warnings shown in the output, and neither reads the data source the
 * object holds.
 */
#include "host/data/UAInpAdaptMsg.h"

#include "host/output/BpError.h"

void UAInpAdaptMsg::NoValidCases() {
  BpError(BpString("No cases in the active dataset...", true), BpError::kShowInOutput, BpError::kWarning);
}

void UAInpAdaptMsg::NoValidCasesForSelect() {
  BpError(BpString("No variables in the active dataset...", true), BpError::kShowInOutput, BpError::kWarning);
}

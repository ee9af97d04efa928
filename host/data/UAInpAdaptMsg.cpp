#include "host/data/UAInpAdaptMsg.h"

#include "host/output/BpError.h"

namespace {
constexpr int kShow = 2;
constexpr int kWarning = 2;
}  // namespace

void UAInpAdaptMsg::NoValidCases() {
  BpError(BpString("The active dataset has no cases, so there is nothing to validate.", true), kShow, kWarning);
}

void UAInpAdaptMsg::NoValidCasesForSelect() {
  BpError(BpString("The active dataset has no variables, so no cases can be selected for this command.", true), kShow,
          kWarning);
}

#pragma once
// The host's common area: process-wide fields that procedures read and, for a few, write.
#include <atomic>

struct CmnGlobal {
  // Non-zero asks the running procedure to stop at its next test. Written from a signal handler.
  std::atomic<int> fStopFlag{0};
  // 1 + data-source index of the weight variable, 0 when no case weight is in effect.
  int fWeightVar = 0;
};

struct CmnLocale {
  // Separates the items of a list in texts meant for people.
  char fListSeparator = ',';
};

CmnGlobal* pvGetCmnGlobal();
CmnLocale* pvGetCmnLoc();

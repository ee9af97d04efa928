#pragma once
// The host's common area: process-wide fields that procedures read and, for a few, write.
#include <atomic>

struct CmnGlobal {
  // Non-zero asks the running procedure to stop at its next test. Written from a signal handler.
  std::atomic<int> fStopFlag{0};
  // 1 + data-source index of the weight variable, 0 when no case weight is in effect.
  int fWeightVar = 0;

  bool StopRequested() const { return fStopFlag.load() != 0; }
};

// Puts the weight setting back as it was when the guard was made, on every way out of the scope:
// a procedure that switches weighting off for its run leaves it as it found it.
class CmnWeightGuard {
 public:
  explicit CmnWeightGuard(CmnGlobal& common) : fCommon(common), fSavedWeightVar(common.fWeightVar) {}
  ~CmnWeightGuard() { fCommon.fWeightVar = fSavedWeightVar; }
  CmnWeightGuard(const CmnWeightGuard&) = delete;
  CmnWeightGuard& operator=(const CmnWeightGuard&) = delete;

 private:
  CmnGlobal& fCommon;
  const int fSavedWeightVar;
};

struct CmnLocale {
  // Separates the items of a list in texts meant for people.
  char fListSeparator = ',';
};

CmnGlobal* pvGetCmnGlobal();
CmnLocale* pvGetCmnLoc();

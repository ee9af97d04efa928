#pragma once
#include "featureselection/ProgressReport.h"

// Receives progress during the passes, on the caller's thread. Not owned by the component.
class ProgressListener {
 public:
  virtual ~ProgressListener() = default;
  virtual void ReportProgress(const ProgressReport& report) = 0;
};

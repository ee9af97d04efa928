#pragma once

class CancelStatusCheck;

// The caller's cancel query (not owned) and a sticky cancelled flag, shared by the algorithm and
// its predictor set.
class FSCancelHolder {
 public:
  explicit FSCancelHolder(CancelStatusCheck* check) : fpCheck(check) {}

  // Asks the query while no cancel is recorded; once cancelled, stays cancelled.
  bool IsCancelled();
  void Cancel() { fCancelled = true; }
  void SetCheck(CancelStatusCheck* check) { fpCheck = check; }

 private:
  CancelStatusCheck* fpCheck;
  bool fCancelled = false;
};

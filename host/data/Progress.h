#pragma once
// Progress of long work (loading a data file, the passes of a procedure), reported to whoever
// wants to show it. Reporting costs a flag test while nobody listens, and the readers report
// only every kProgressStep cases, so the data pass stays a plain sweep.
#include <cstdint>
#include <functional>

namespace host {

// Cases between two reports of the same reader.
inline constexpr int64_t kProgressStep = int64_t{1} << 16;

struct ProgressEvent {
  enum class Kind {
    kLoading,  // rows read from a data file
    kSplit,    // a pass starts a split group (the first group starts the pass)
    kPass,     // cases read in the current split group
  };
  Kind fKind = Kind::kLoading;
  // kLoading: rows read since the same reader's previous report (parts of one file may be read
  // in parallel, each reporting on its own, so the counts add up);
  // kPass: cases read so far in the current split group; kSplit: 0.
  int64_t fCases = 0;
  // kSplit, kPass: cases in the current split group.
  int64_t fGroupCases = 0;
  // kSplit, kPass: 1-based number of the split group within the pass.
  int fSplitGroup = 0;
  // kSplit, kPass: this pass keeps the values written to new variables (a procedure's last).
  bool fLastPass = false;
};

using ProgressHook = std::function<void(const ProgressEvent&)>;

// Sets the one listener (an empty hook removes it). Set it before the work starts: reports may
// come from several threads at once, and the hook must allow that.
void SetProgressHook(ProgressHook hook);
void ReportProgress(const ProgressEvent& event);

}  // namespace host

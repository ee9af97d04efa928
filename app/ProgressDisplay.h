#pragma once
// The progress of a run as one line on the terminal: cases read while loading, then command,
// pass and split group with the cases read so far, each with its rate. The line is redrawn in
// place ("\r") at most ten times a second and removed at the end, so nothing of it stays in the
// terminal's scrollback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/Mutex.h"
#include "host/ThreadSafety.h"
#include "host/data/Progress.h"

namespace app {

class ProgressDisplay {
 public:
  using Writer = std::function<void(std::string_view)>;
  using Clock = std::function<double()>;  // seconds, never going back

  // `width`: columns of the terminal; the line is cut to fit, since a line that wraps can no
  // longer be redrawn in place.
  ProgressDisplay(Writer write, Clock clock, int width);
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // What the run does next: read the named data file, or run command `number` of `count` over a
  // dataset of `cases` cases (`splitFile`: split into groups).
  void StartLoading(const std::string& name);
  void StartCommand(int number, int count, int64_t cases, bool splitFile);
  void OnEvent(const host::ProgressEvent& event);
  // Removes the line; before anything else is written to the terminal, and at the end.
  void Clear();

  // The line as it would be drawn now.
  std::string Text() const;

 private:
  enum class Phase { kNone, kLoading, kCommand };

  std::string TextLocked(double now) const VD_REQUIRES(fMutex);
  void DrawLocked(double now) VD_REQUIRES(fMutex);

  Writer fWrite;
  Clock fClock;
  int fWidth;
  // Reports come from whichever thread reads the data.
  mutable host::Mutex fMutex;
  double fLastDraw VD_GUARDED_BY(fMutex) = 0;
  bool fShown VD_GUARDED_BY(fMutex) = false;

  Phase fPhase VD_GUARDED_BY(fMutex) = Phase::kNone;
  double fPhaseStart VD_GUARDED_BY(fMutex) = 0;  // loading: start of the read; command: start of the pass
  std::string fDataName VD_GUARDED_BY(fMutex);
  int64_t fLoaded VD_GUARDED_BY(fMutex) = 0;
  int fCommand VD_GUARDED_BY(fMutex) = 0;
  int fCommands VD_GUARDED_BY(fMutex) = 0;
  int64_t fCases VD_GUARDED_BY(fMutex) = 0;  // cases in the dataset
  bool fSplitFile VD_GUARDED_BY(fMutex) = false;
  int fPass VD_GUARDED_BY(fMutex) = 0;
  int fSplitGroup VD_GUARDED_BY(fMutex) = 0;
  int64_t fPassDone VD_GUARDED_BY(fMutex) = 0;    // cases of the pass's finished split groups
  int64_t fGroupCases VD_GUARDED_BY(fMutex) = 0;  // cases in the current split group
  int64_t fGroupDone VD_GUARDED_BY(fMutex) = 0;   // cases of the current split group read so far
};

// "1,234,567": counts as people read them.
std::string GroupDigits(int64_t value);

// A display on standard error, connected to the host's progress reports, when standard error is
// a terminal and `quiet` is false; nullptr otherwise. It removes its line and disconnects itself
// when it goes.
class TerminalProgress {
 public:
  static std::unique_ptr<TerminalProgress> Open(bool quiet);
  ~TerminalProgress();
  ProgressDisplay& Display() { return fDisplay; }

 private:
  explicit TerminalProgress(int width);
  ProgressDisplay fDisplay;
};

}  // namespace app

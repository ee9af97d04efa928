/*
 * Draws a one-line progress status that is rewritten in place. ProgressDisplay keeps the current
 * phase (reading a file or running a command) and its counts, all guarded by one mutex. The Start
 * calls set the phase, and progress events update the counts. OnEvent redraws at most once per
 * kRedrawSeconds through an injected writer and clock. TerminalProgress::Open creates a display
 * only for a terminal on standard error, sizes it to the terminal's width, and installs a
 * process-wide hook that forwards every event to it. Its destructor removes that hook before
 * erasing the line.
 */
#include "app/ProgressDisplay.h"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "app/StopSignal.h"

namespace app {
namespace {

constexpr double kRedrawSeconds = 0.1;
// A rate over less time than this says more about the clock than about the work.
constexpr double kMinRateSeconds = 0.05;

// For example, 5000 cases over 2 seconds gives " (2,500 cases/s)". Under 0.05 seconds the rate is
// empty.
std::string Rate(int64_t cases, double seconds) {
  if (seconds < kMinRateSeconds) return {};
  return fmt::format(" ({} cases/s)", GroupDigits(static_cast<int64_t>(static_cast<double>(cases) / seconds)));
}

// The text cut to `columns` characters (UTF-8 sequences kept whole).
std::string Fit(std::string text, int columns) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut lands on the lead byte of
    // the first character past `columns`.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++count > columns) {
      text.resize(i);
      break;
    }
  }
  return text;
}

}  // namespace

std::string GroupDigits(int64_t value) {
  const std::string digits = std::to_string(value);
  // For example, -1234567 has first = 1, and a comma goes wherever the digits left are a multiple
  // of three, giving "-1,234,567".
  const std::size_t first = value < 0 ? 1 : 0;  // after the sign
  std::string out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); ++i) {
    if (i > first && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

ProgressDisplay::ProgressDisplay(Writer write, Clock clock, int width)
    : fWrite(std::move(write)), fClock(std::move(clock)), fWidth(width) {
  // Starting fLastDraw at construction means the first draw happens only after kRedrawSeconds have
  // passed.
  fLastDraw = fClock();
}

void ProgressDisplay::StartLoading(const std::string& name) {
  host::MutexLock lock(fMutex);
  fPhase = Phase::kLoading;
  fPhaseStart = fClock();
  fDataName = name;
  fLoaded = 0;
}

void ProgressDisplay::StartCommand(int number, int count, int64_t cases, bool splitFile) {
  host::MutexLock lock(fMutex);
  fPhase = Phase::kCommand;
  fPhaseStart = fClock();
  fCommand = number;
  fCommands = count;
  fCases = cases;
  fSplitFile = splitFile;
  fPass = 0;
  fSplitGroup = 0;
  fPassDone = fGroupCases = fGroupDone = 0;
}

void ProgressDisplay::OnEvent(const host::ProgressEvent& event) {
  host::MutexLock lock(fMutex);
  const double now = fClock();
  using Kind = host::ProgressEvent::Kind;
  switch (event.fKind) {
    case Kind::kLoading: fLoaded += event.fCases; break;
    case Kind::kSplit:
      // A split group number that is not above the previous one, or the first split event of a
      // command, starts a new pass: it resets the done count and restarts the rate clock.
      // Otherwise the finished group's cases are added.
      if (event.fSplitGroup <= fSplitGroup || fPass == 0) {  // the first group of a new pass
        ++fPass;
        fPassDone = 0;
        fPhaseStart = now;
      } else {
        fPassDone += fGroupCases;
      }
      fSplitGroup = event.fSplitGroup;
      fGroupCases = event.fGroupCases;
      fGroupDone = 0;
      break;
    case Kind::kPass:
      fSplitGroup = event.fSplitGroup;
      fGroupCases = event.fGroupCases;
      // fGroupDone is the count reached so far within the current group, not an increment.
      fGroupDone = event.fCases;
      break;
  }
  // Counts update on every event, but the line is redrawn only when the throttle allows.
  if (now - fLastDraw >= kRedrawSeconds) DrawLocked(now);
}

void ProgressDisplay::Clear() {
  host::MutexLock lock(fMutex);
  // When nothing was drawn, no escape sequence is written.
  if (!fShown) return;
  // "\r" returns to the start of the line, and "\033[K" erases to its end.
  fWrite("\r\033[K");
  fShown = false;
}

std::string ProgressDisplay::Text() const {
  host::MutexLock lock(fMutex);
  return TextLocked(fClock());
}

std::string ProgressDisplay::TextLocked(double now) const {
  const double seconds = now - fPhaseStart;
  std::string text;
  if (fPhase == Phase::kLoading) {
    text = fmt::format("Reading {}: {} cases{}", fDataName, GroupDigits(fLoaded), Rate(fLoaded, seconds));
  } else if (fPhase == Phase::kCommand) {
    text = fmt::format("Command {} of {}", fCommand, fCommands);
    // Before the first split event of a command, only "Command n of m" is shown.
    if (fPass > 0) {
      const int64_t done = fPassDone + fGroupDone;
      text += fmt::format(", pass {}", fPass);
      if (fSplitFile) text += fmt::format(", split group {}", fSplitGroup);
      text += fmt::format(": {} of {} cases{}", GroupDigits(done), GroupDigits(fCases), Rate(done, seconds));
    }
  }
  // This appends the stop notice even when no phase is set, so a stop still shows.
  if (StopRequested()) text += text.empty() ? "Stopping" : "; stopping (Ctrl-C again ends at once)";
  return text;
}

void ProgressDisplay::DrawLocked(double now) {
  const std::string text = TextLocked(now);
  // Empty text draws nothing and leaves fLastDraw unchanged, so the next event may draw at once.
  if (text.empty()) return;
  // Keeping one column free stops the cursor from wrapping at the terminal's last column.
  fWrite("\r" + Fit(text, fWidth - 1) + "\033[K");
  fShown = true;
  fLastDraw = now;
}

std::unique_ptr<TerminalProgress> TerminalProgress::Open(bool quiet) {
  if (quiet || isatty(STDERR_FILENO) == 0) return nullptr;
  winsize size{};
  // If the width cannot be read, 80 columns are used.
  const int width = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  std::unique_ptr<TerminalProgress> progress(new TerminalProgress(width));
  ProgressDisplay* display = &progress->fDisplay;
  // The hook holds a raw pointer to the display, which stays valid only until the destructor
  // removes the hook.
  host::SetProgressHook([display](const host::ProgressEvent& event) { display->OnEvent(event); });
  return progress;
}

TerminalProgress::TerminalProgress(int width)
    : fDisplay(
          [](std::string_view text) {
            // Progress is a courtesy: a failed write is not worth a message.
            (void)!write(STDERR_FILENO, text.data(), text.size());
          },
          [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
          width) {}

TerminalProgress::~TerminalProgress() {
  // The hook is removed first so that no event redraws the line after it is cleared.
  host::SetProgressHook({});
  fDisplay.Clear();
}

}  // namespace app

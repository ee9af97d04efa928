#include "app/StopSignal.h"

#include <unistd.h>
#include <csignal>

#include "host/data/CommonArea.h"
#include "host/io/TempFile.h"

namespace app {
namespace {

volatile std::sig_atomic_t gInterrupts = 0;

// Ctrl-C, a terminal that goes away and a polite kill (a service manager, a CI job's timeout)
// all ask the same thing: stop, and leave nothing half written.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterrupt(int signal) {
  gInterrupts = gInterrupts + 1;
  if (gInterrupts > 1) {
    // Only calls safe in a signal handler: the temporary files of a save or an output being
    // written, and the folders made for them, go with the process.
    host::io::RemovePendingTempFiles();
    static const char kMessage[] = "\nvalidatedata: interrupted\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    _exit(128 + signal);
  }
  // The flag is a lock-free atomic, safe to store from a signal handler.
  pvGetCmnGlobal()->fStopFlag.store(1);
}

}  // namespace

void InstallStopHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits for the first one's handler to return.
  for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

bool StopRequested() { return pvGetCmnGlobal()->StopRequested(); }

}  // namespace app

#include "app/StopSignal.h"

#include <unistd.h>
#include <csignal>

#include "host/data/CommonArea.h"
#include "host/io/TempFile.h"

namespace app {
namespace {

volatile std::sig_atomic_t gInterrupts = 0;

extern "C" void OnInterrupt(int) {
  gInterrupts = gInterrupts + 1;
  if (gInterrupts > 1) {
    // Only calls safe in a signal handler: the temporary files of a save or an output being
    // written go with the process.
    host::io::RemovePendingTempFiles();
    static const char kMessage[] = "\nvalidatedata: interrupted\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    _exit(130);
  }
  // The flag is a lock-free atomic, safe to store from a signal handler.
  pvGetCmnGlobal()->fStopFlag.store(1);
}

}  // namespace

void InstallStopHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() { return pvGetCmnGlobal()->StopRequested(); }

}  // namespace app

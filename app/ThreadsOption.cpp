/*
 * Registers --threads on one command, limited to 1 through the executor's maximum, and turns an
 * unset 0 into the executor's default count.
 */
#include "app/ThreadsOption.h"

#include <CLI/CLI.hpp>

#include "host/Executor.h"

namespace app {

void AddThreadsOption(CLI::App& command, int& threads) {
  command.add_option("--threads", threads, "threads that share the work (default: the machine's cores)")
      ->check(CLI::Range(1, host::Executor::kMaxThreads));
}

int RunThreads(int threads) { return threads > 0 ? threads : host::Executor::DefaultThreads(); }

}  // namespace app

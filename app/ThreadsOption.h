#pragma once
// --threads N: how many threads the run's executor has (host/Executor.h), for every subcommand.
namespace CLI {
class App;
}

namespace app {

// `threads` stays 0 unless the option is given; out of 1 to 256 it is a usage error.
void AddThreadsOption(CLI::App& command, int& threads);

// The executor's size for a run: the option's, else the machine's cores.
int RunThreads(int threads);

}  // namespace app

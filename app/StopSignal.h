#pragma once
// Ctrl-C (SIGINT), SIGTERM or SIGHUP asks the running command to stop at its next test (the
// host's stop flag); a second one ends the process with status 128 + its number, removing the
// temporary files of any file being written, and the folders made for them, first.
namespace app {
void InstallStopHandler();
bool StopRequested();
}  // namespace app

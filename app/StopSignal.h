#pragma once
// Ctrl-C asks the running command to stop at its next test (the host's stop flag); a second
// Ctrl-C ends the process, removing the temporary files of any file being written first.
namespace app {
void InstallStopHandler();
bool StopRequested();
}  // namespace app

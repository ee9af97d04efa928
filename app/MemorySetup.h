#pragma once
// How the program's heap is set up before anything is allocated.

namespace app {

// Keeps freed blocks in the heap, for the next ones to reuse.
void SetUpMemory();

}  // namespace app

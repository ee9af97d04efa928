#pragma once
// How the program's heap is set up before anything is allocated.

namespace app {

// Keeps freed blocks in the heap and, where the system gives huge pages to memory that asks for
// them, restarts the program once with the C library's allocator asking for them. Returns only
// when no restart took place (not needed, not possible, or already done).
void SetUpMemory(char** argv);

}  // namespace app

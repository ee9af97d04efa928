#pragma once
// Where a CSV file is cut into chunks that its threads read at once. A cut is put after a line end
// near its share of the file, without reading the file: where a quoted field holds line ends, the
// cut may fall inside a record. The reader of a chunk therefore finds out where its chunk really
// starts: the first record the chunk before it did not read (see CsvPipeline).
#include <cstdint>
#include <string>
#include <vector>

#include "host/io/CsvReader.h"

namespace host::io {

// Where the chunks of a large file start, in order, after the first: each after a line end near
// its share of the file, chunks of about fPartBytes each (at least two, at most kMaxChunks);
// empty: one chunk (a file smaller than fPartMinBytes). The cuts depend on the file's size and the
// chunk size only, never on the machine, so that the row groups, and with them the order in which
// figures are summed, are the same with any number of threads.
constexpr int64_t kMaxChunks = 4096;
std::vector<int64_t> ChunkStarts(const std::string& path, const CsvOptions& options);

// The line number (from 1) of the byte at `offset`, as a reader from the file's start counts
// lines: every line end counts, those inside quoted fields too. For messages about a chunk read
// on its own.
int64_t LineAt(const std::string& path, int64_t offset);
// The lines of several offsets, in ascending order, in one read of the file up to the last.
std::vector<int64_t> LinesAt(const std::string& path, const std::vector<int64_t>& offsets);

}  // namespace host::io

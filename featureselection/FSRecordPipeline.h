#pragma once
// Runs the per-record work of a data pass as tasks of the run's executor, records handed over in
// blocks, so that reading the next records (which can be work of its own: the host checks each
// case as it hands it out) and accumulating the ones read go on at the same time. The consumer
// gets the records one at a time in the order they were added, one block after the other and
// never two blocks at once, so the results are those of a loop that reads and accumulates in
// turn.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "host/Executor.h"
#include "host/Mutex.h"
#include "host/ThreadSafety.h"

class FSRecordPipeline {
 public:
  // Takes count records of size fields each, one weight per record: called once per block, so
  // that the work per record is not a call through a std::function.
  using Consumer = std::function<void(const double* fields, int32_t size, const double* weights, int32_t count)>;

  static constexpr int32_t kDefaultBlockRecords = 2048;
  // A block holds at most this many bytes of fields (and at least one record), so that wide
  // records (a million variables are 8 MB each) do not make the ring hold thousands of them.
  static constexpr std::size_t kMaxBlockBytes = std::size_t{4} << 20;
  // Blocks in the ring: enough that a burst of work on one side (a table growing, say) does not
  // hold up the other.
  static constexpr int kBlocks = 8;

  // Blocks go to the executor only once a first block is full, and only when it has workers: a
  // short pass, or a run on one thread, consumes on the calling thread.
  FSRecordPipeline(Consumer consumer, host::Executor& executor, int32_t blockRecords = kDefaultBlockRecords);
  // Waits for the task consuming blocks to stop; records not consumed by then are dropped (the
  // pass was left through an exception).
  ~FSRecordPipeline();
  FSRecordPipeline(const FSRecordPipeline&) = delete;
  FSRecordPipeline& operator=(const FSRecordPipeline&) = delete;

  // Copies the record: the caller's buffer may change as soon as this returns.
  void Add(const double* fields, int32_t size, double weight);
  // Returns once every record added has been consumed; rethrows what the consumer threw.
  void Finish();
  // Whether blocks were consumed by the executor's tasks rather than on the calling thread.
  bool HandedOver() const { return fFilled > 0; }
  // Records of `size` fields that one block takes: blockRecords for narrow records, fewer when
  // they would pass kMaxBlockBytes, never less than one.
  static int32_t RecordsPerBlock(int32_t size, int32_t blockRecords);

 private:
  struct Block {
    std::vector<double> fFields;  // fCount records of fSize fields each
    std::vector<double> fWeights;
    int32_t fSize = 0;
    int32_t fCount = 0;
    int32_t fLimit = 0;  // records this block takes, from its record size
    void Clear() {
      fFields.clear();  // keeps the capacity: later blocks allocate nothing
      fWeights.clear();
      fCount = 0;
    }
  };

  void HandOver();
  // Returns once `blocks` blocks have been consumed: waits for the task consuming them, or runs it
  // here when no worker has taken it yet.
  void WaitUntilConsumed(int64_t blocks) VD_EXCLUDES(fMutex);
  void Consume(Block& block);
  // The task: consumes the blocks handed over, in order, until none is left.
  void Drain() VD_EXCLUDES(fMutex);
  Block& Filling() { return fBlocks[fFilled % kBlocks]; }

  Consumer fConsumer;
  int32_t fBlockRecords;
  // Block n % kBlocks is the n-th handed over. The adding thread fills block fFilled % kBlocks,
  // which is free once fFilled - fConsumed < kBlocks; the task reads blocks fConsumed to
  // fHanded - 1. Which side owns a block follows from the counts, read under fMutex.
  Block fBlocks[kBlocks];
  int64_t fFilled = 0;                       // blocks handed over, as the adding thread counts them
  std::unique_ptr<host::TaskGroup> fpTasks;  // null: no workers, every block consumed on the caller
  host::Mutex fMutex;
  std::condition_variable_any fChanged;
  int64_t fHanded VD_GUARDED_BY(fMutex) = 0;
  int64_t fConsumed VD_GUARDED_BY(fMutex) = 0;
  bool fDraining VD_GUARDED_BY(fMutex) = false;  // a task consuming blocks is queued or running
  bool fRunning VD_GUARDED_BY(fMutex) = false;   // ... and has begun
  bool fStop VD_GUARDED_BY(fMutex) = false;
  std::exception_ptr fError VD_GUARDED_BY(fMutex);  // the consumer's exception; later blocks are dropped
};

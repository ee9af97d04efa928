#pragma once
// Runs the per-record work of a data pass on a second thread, records handed over in blocks, so
// that reading the next records (which can be work of its own: the host checks each case as it
// hands it out) and accumulating the ones read go on at the same time. The consumer gets the
// records one at a time in the order they were added, so the results are those of a loop that
// reads and accumulates in turn.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FSRecordPipeline {
 public:
  // Takes count records of size fields each, one weight per record: called once per block, so
  // that the work per record is not a call through a std::function.
  using Consumer = std::function<void(const double* fields, int32_t size, const double* weights, int32_t count)>;

  static constexpr int32_t kDefaultBlockRecords = 2048;
  // Blocks in the ring: enough that a burst of work on one side (a table growing, say) does not
  // hold up the other.
  static constexpr int kBlocks = 8;

  // The second thread starts only when a first block is full: a short pass stays on the calling
  // thread.
  explicit FSRecordPipeline(Consumer consumer, int32_t blockRecords = kDefaultBlockRecords);
  // Lets the second thread go; records not consumed by then are dropped (the pass was left
  // through an exception).
  ~FSRecordPipeline();
  FSRecordPipeline(const FSRecordPipeline&) = delete;
  FSRecordPipeline& operator=(const FSRecordPipeline&) = delete;

  // Copies the record: the caller's buffer may change as soon as this returns.
  void Add(const double* fields, int32_t size, double weight);
  // Returns once every record added has been consumed; rethrows what the consumer threw.
  void Finish();
  bool UsedSecondThread() const { return fWorker.joinable(); }

 private:
  struct Block {
    std::vector<double> fFields;  // fCount records of fSize fields each
    std::vector<double> fWeights;
    int32_t fSize = 0;
    int32_t fCount = 0;
    void Clear() {
      fFields.clear();  // keeps the capacity: later blocks allocate nothing
      fWeights.clear();
      fCount = 0;
    }
  };

  void HandOver();
  void WaitUntilConsumed(int64_t blocks);
  void Consume(Block& block);
  void WorkerLoop();
  Block& Filling() { return fBlocks[fHanded % kBlocks]; }

  Consumer fConsumer;
  int32_t fBlockRecords;
  Block fBlocks[kBlocks];  // block n % kBlocks is the n-th handed over
  bool fNoThread = false;  // no second thread could be started: consume on this one
  std::thread fWorker;
  std::mutex fMutex;
  std::condition_variable fChanged;
  // Blocks handed over and blocks consumed so far; Add fills block fHanded % kBlocks, which is
  // free once fHanded - fConsumed < kBlocks. Both change under fMutex.
  int64_t fHanded = 0;
  int64_t fConsumed = 0;
  bool fStop = false;
  std::exception_ptr fError;  // the consumer's exception; later blocks are dropped
};

/*
 * Collects records into a ring of kBlocks blocks and passes each finished block to the consumer,
 * either on the calling thread or on a single Drain task in the executor's task group. Add fills
 * the block at fFilled % kBlocks. It hands that block over when the block is full or when the next
 * record has a different width. HandOver publishes the count under fMutex, queues Drain if none is
 * pending, and waits until the next slot is free. Finish hands over the last partial block, waits
 * for every block, and rethrows the consumer's stored exception. The destructor sets fStop so that
 * Drain quits early.
 */
#include "featureselection/FSRecordPipeline.h"

#include <utility>

FSRecordPipeline::FSRecordPipeline(Consumer consumer, host::Executor& executor, int32_t blockRecords)
    : fConsumer(std::move(consumer)), fBlockRecords(blockRecords < 1 ? 1 : blockRecords) {
  if (executor.HasWorkers()) fpTasks = std::make_unique<host::TaskGroup>(executor);
}

FSRecordPipeline::~FSRecordPipeline() {
  if (!fpTasks) return;
  {
    host::MutexLock lock(fMutex);
    fStop = true;
  }
  try {
    fpTasks->Wait();
  } catch (...) {
    // The task keeps the consumer's exceptions to itself: nothing reaches here.
  }
}

void FSRecordPipeline::Add(const double* fields, int32_t size, double weight) {
  // A block holds fCount records of one fSize, so a record of another width cannot join it; the
  // partial block goes out first.
  if (Filling().fCount > 0 && Filling().fSize != size) HandOver();
  Block& block = Filling();
  if (block.fCount == 0) {
    block.fSize = size;
    // fLimit is fixed per block by its width, so the reserve below covers every record the block
    // will take.
    block.fLimit = RecordsPerBlock(size, fBlockRecords);
    block.fFields.reserve(static_cast<std::size_t>(block.fLimit) * static_cast<std::size_t>(size));
    block.fWeights.reserve(static_cast<std::size_t>(block.fLimit));
  }
  block.fFields.insert(block.fFields.end(), fields, fields + size);
  block.fWeights.push_back(weight);
  if (++block.fCount == block.fLimit) HandOver();
}

int32_t FSRecordPipeline::RecordsPerBlock(int32_t size, int32_t blockRecords) {
  const std::size_t recordBytes = (size < 1 ? std::size_t{1} : static_cast<std::size_t>(size)) * sizeof(double);
  // For 1000 fields a record is 8000 bytes, so 4194304 / 8000 gives 524, which is below 2048; for
  // a million fields the quotient is 0 and the block takes one record.
  const std::size_t fitting = kMaxBlockBytes / recordBytes;
  if (fitting < 1) return 1;
  return fitting < static_cast<std::size_t>(blockRecords) ? static_cast<int32_t>(fitting) : blockRecords;
}

void FSRecordPipeline::Finish() {
  // Without handed-over blocks everything stayed in the one filling block, so it is consumed right
  // here and no task is involved.
  if (!HandedOver()) {
    Consume(Filling());
    return;
  }
  HandOver();
  WaitUntilConsumed(fFilled);
  std::exception_ptr error;
  {
    host::MutexLock lock(fMutex);
    error = std::exchange(fError, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

void FSRecordPipeline::HandOver() {
  Block& block = Filling();
  if (block.fCount == 0) return;
  if (!fpTasks) {
    Consume(block);
    return;
  }
  // fFilled is touched only by the adding thread; fHanded is its copy under the lock for Drain to
  // read.
  ++fFilled;
  bool start = false;
  {
    host::MutexLock lock(fMutex);
    fHanded = fFilled;
    // Only one Drain is queued or running at a time, so blocks reach the consumer in order and
    // never two at once.
    start = !fDraining;
    fDraining = true;
  }
  fChanged.notify_all();
  if (start) fpTasks->Run([this] { Drain(); });
  // The next block to fill must be free: consumed, or never used.
  WaitUntilConsumed(fFilled - kBlocks + 1);
}

void FSRecordPipeline::WaitUntilConsumed(int64_t blocks) {
  host::MutexLock lock(fMutex);
  while (fConsumed < blocks) {
    if (fRunning) {
      fChanged.wait(fMutex);
      continue;
    }
    // Queued but not begun (the workers are busy elsewhere): consumed on this thread instead.
    lock.Unlock();
    // The lock is released first because Drain takes fMutex; waiting on the group lets the queued
    // Drain finish the blocks.
    fpTasks->Wait();
    lock.Lock();
  }
}

void FSRecordPipeline::Consume(Block& block) {
  if (block.fCount > 0) fConsumer(block.fFields.data(), block.fSize, block.fWeights.data(), block.fCount);
  block.Clear();
}

void FSRecordPipeline::Drain() {
  host::MutexLock lock(fMutex);
  fRunning = true;
  while (!fStop && fConsumed < fHanded) {
    Block& block = fBlocks[fConsumed % kBlocks];
    // After an error, later blocks are cleared and counted but not consumed, so waiters still see
    // fConsumed reach their target.
    const bool failed = fError != nullptr;
    lock.Unlock();
    std::exception_ptr error;
    try {
      if (!failed) Consume(block);
    } catch (...) {
      error = std::current_exception();
    }
    block.Clear();  // a failed or dropped block leaves nothing behind
    lock.Lock();
    if (error) fError = error;
    ++fConsumed;
    // Wakes HandOver, Finish and the waits for a free slot after every block.
    fChanged.notify_all();
  }
  fRunning = false;
  fDraining = false;
  fChanged.notify_all();
}

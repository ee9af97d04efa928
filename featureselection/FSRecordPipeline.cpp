#include "featureselection/FSRecordPipeline.h"

#include <system_error>
#include <utility>

FSRecordPipeline::FSRecordPipeline(Consumer consumer, int32_t blockRecords)
    : fConsumer(std::move(consumer)), fBlockRecords(blockRecords < 1 ? 1 : blockRecords) {}

FSRecordPipeline::~FSRecordPipeline() {
  if (!fWorker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fChanged.notify_all();
  fWorker.join();
}

void FSRecordPipeline::Add(const double* fields, int32_t size, double weight) {
  if (Filling().fCount > 0 && Filling().fSize != size) HandOver();
  Block& block = Filling();
  if (block.fCount == 0) {
    block.fSize = size;
    block.fFields.reserve(static_cast<std::size_t>(fBlockRecords) * static_cast<std::size_t>(size));
    block.fWeights.reserve(static_cast<std::size_t>(fBlockRecords));
  }
  block.fFields.insert(block.fFields.end(), fields, fields + size);
  block.fWeights.push_back(weight);
  if (++block.fCount == fBlockRecords) HandOver();
}

void FSRecordPipeline::Finish() {
  if (fWorker.joinable()) {
    HandOver();
    WaitUntilConsumed(fHanded);
  } else {
    Consume(Filling());
  }
  if (fError) std::rethrow_exception(std::exchange(fError, nullptr));
}

void FSRecordPipeline::HandOver() {
  Block& block = Filling();
  if (block.fCount == 0) return;
  if (!fWorker.joinable() && !fNoThread) {
    try {
      fWorker = std::thread([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
      fNoThread = true;
    }
  }
  if (fNoThread) {
    Consume(block);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(fMutex);
    ++fHanded;
  }
  fChanged.notify_all();
  // The next block to fill must be free: consumed, or never used.
  WaitUntilConsumed(fHanded - kBlocks + 1);
}

void FSRecordPipeline::WaitUntilConsumed(int64_t blocks) {
  std::unique_lock<std::mutex> lock(fMutex);
  fChanged.wait(lock, [this, blocks] { return fConsumed >= blocks; });
}

void FSRecordPipeline::Consume(Block& block) {
  if (block.fCount > 0) fConsumer(block.fFields.data(), block.fSize, block.fWeights.data(), block.fCount);
  block.Clear();
}

void FSRecordPipeline::WorkerLoop() {
  std::unique_lock<std::mutex> lock(fMutex);
  for (;;) {
    fChanged.wait(lock, [this] { return fStop || fConsumed < fHanded; });
    if (fStop) return;
    Block& block = fBlocks[fConsumed % kBlocks];
    const bool failed = fError != nullptr;
    lock.unlock();
    std::exception_ptr error;
    try {
      if (!failed) Consume(block);
    } catch (...) {
      error = std::current_exception();
    }
    block.Clear();  // a failed or dropped block leaves nothing behind
    lock.lock();
    if (error) fError = error;
    ++fConsumed;
    fChanged.notify_all();
  }
}

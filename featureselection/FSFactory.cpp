/*
 * Builds the algorithm from settings or from a saved stream, keeps its status, and hands the
 * algorithm to the caller at most once.
 */
#include "featureselection/FSFactory.h"

#include <utility>

#include "featureselection/FSAlgorithm.h"
#include "featureselection/FSAssert.h"

FSFactory::FSFactory(FSSettings* settings) {
  FS_ASSERT("fsfactory", settings != nullptr);
  fpAlgorithm = std::make_unique<FSAlgorithm>(settings);
  fStatus = fpAlgorithm->GetStatus();
}

FSFactory::FSFactory(std::istream& in, bool binary) {
  fpAlgorithm = std::make_unique<FSAlgorithm>(in, binary);
  fStatus = fpAlgorithm->GetStatus();
  if (fStatus.IsError()) {
    // After a failed load only the status remains.
    fpAlgorithm.reset();
  }
}

FSFactory::~FSFactory() = default;

std::unique_ptr<IFSAlgorithm> FSFactory::TakeAlgorithm() {
  if (fStatus.IsError()) {
    return nullptr;
  }
  // The move leaves fpAlgorithm null, so any later call returns null.
  return std::move(fpAlgorithm);
}

#pragma once
// Makes the algorithm object and hands it out, or hands out none when making it failed.
#include <istream>
#include <memory>

#include "featureselection/FSStatus.h"
#include "featureselection/IFSAlgorithm.h"

class FSAlgorithm;
class FSSettings;

class FSFactory {
 public:
  // From settings that the caller keeps owning; they must outlive the algorithm.
  explicit FSFactory(FSSettings* settings);
  // From a saved state in binary or document form.
  FSFactory(std::istream& in, bool binary);
  ~FSFactory();

  const FSStatus& GetStatus() const { return fStatus; }
  // The algorithm, now the caller's; null when the status is an error or it was taken already.
  std::unique_ptr<IFSAlgorithm> TakeAlgorithm();

 private:
  FSStatus fStatus;
  std::unique_ptr<FSAlgorithm> fpAlgorithm;
};

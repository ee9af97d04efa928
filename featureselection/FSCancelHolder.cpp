/*
 * Reports cancellation, asking the caller's query only until a cancel is seen.
 */
#include "featureselection/FSCancelHolder.h"

#include "featureselection/CancelStatusCheck.h"

bool FSCancelHolder::IsCancelled() {
  if (!fCancelled && fpCheck != nullptr) {
    fCancelled = fpCheck->IsCancelRequested();
  }
  return fCancelled;
}

#pragma once
// One predictor's accumulator: counts and moments for the screening tests and, paired with a
// target, for the ranking criteria.
#include <cstdint>
#include <ostream>
#include <vector>

#include "featureselection/FSCriterionValues.h"
#include "featureselection/FSScreeningFigures.h"

class FSSettings;
class FSBinaryReader;
class FSBinaryWriter;
class FSDocumentReader;
class FSDocumentWriter;

// Aligned to a cache line: the accumulating thread writes it for every record (FSCacheLine.h).
class alignas(64) IFSPredTargetAccum {
 public:
  // Kind codes of the saved state.
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kCatAccum = 1;
  static constexpr int32_t kCatPCatTAccum = 2;
  static constexpr int32_t kCatPContTAccum = 3;
  static constexpr int32_t kContAccum = 4;
  static constexpr int32_t kContPCatTAccum = 5;
  static constexpr int32_t kContPContTAccum = 6;

  virtual ~IFSPredTargetAccum() = default;
  // A case with a valid predictor value and a valid target. The predictor-only kinds ignore it.
  virtual void AddPair(double predictor, double target, double weight, bool countStatistics) = 0;
  virtual void AddMissing(double weight) = 0;
  virtual void AddValid(double value, double weight, bool countCategories) = 0;
  virtual bool IsAllMissing() const = 0;
  virtual bool IsConstant() const = 0;
  // The first deletion reason in test order, or 0.
  virtual int32_t FirstDeletionReason(const FSSettings& settings) const = 0;
  // Clears reasons, appends every reason in test order and returns how many.
  virtual int32_t CheckForDeletion(const FSSettings& settings, std::vector<int32_t>& reasons) const = 0;
  // The figures the screening tests measured, from the accumulated state (no pass of its own).
  virtual FSScreeningFigures GetScreeningFigures() const = 0;
  virtual void Finalize() = 0;
  // Computes one criterion into values; leaves them missing for a criterion this kind does not
  // compute.
  virtual void ComputeCriteria(int criterion, FSCriterionValues& values) const = 0;
  // Whether this kind computes the criterion; when it does, values holds the result.
  virtual bool GetCriterion(int criterion, FSCriterionValues& values) const = 0;
  virtual bool IsCategoricalPredictor() const = 0;
  // Persistence: each save returns the bytes it wrote; restores throw MCFeature::IOException.
  virtual int64_t SaveBinary(FSBinaryWriter& out) const = 0;
  virtual void RestoreBinary(FSBinaryReader& in) = 0;
  virtual int64_t SaveDocument(FSDocumentWriter& out) const = 0;
  virtual void RestoreDocument(FSDocumentReader& in) = 0;
  virtual void Display(std::ostream& out) const = 0;
  virtual int32_t GetKindCode() const = 0;
};

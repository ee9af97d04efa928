#pragma once
#include <cstdint>

// Result of every operation of the feature selection component: a code, a severity (-1 error,
// 0 OK, +1 warning) and three integer and three double parameters.
class FSStatus {
 public:
  // Codes the component reports.
  static constexpr unsigned kOK = 0;
  static constexpr unsigned kCancelled = 1;
  static constexpr unsigned kNotRanked = 6;
  static constexpr unsigned kStreamNotGood = 80003;
  static constexpr unsigned kBinaryRestoreFailed = 80004;
  static constexpr unsigned kDocumentRestoreFailed = 80005;
  static constexpr unsigned kCriterionOff = 80006;
  static constexpr unsigned kTransactionOrder = 80007;
  static constexpr unsigned kTransactionPosition = 80008;
  static constexpr unsigned kNoValidData = 80009;
  static constexpr unsigned kAllDeleted = 80011;
  static constexpr unsigned kFewerSurvivors = 80012;
  static constexpr unsigned kNoValidWeight = 80013;
  static constexpr int kParameterCount = 3;

  FSStatus() = default;
  // A status built from a code is an error unless it is built as a warning.
  explicit FSStatus(unsigned code, bool warning = false)
      : fCode(code), fSeverity(warning ? 1 : (code == kOK ? 0 : -1)) {}

  unsigned GetCode() const { return fCode; }
  int GetSeverity() const { return fSeverity; }
  bool IsOK() const { return fSeverity == 0; }
  bool IsError() const { return fSeverity < 0; }
  bool IsWarning() const { return fSeverity > 0; }

  // Parameters outside 0..2 read as 0 and are not stored.
  int32_t GetIntParameter(int index) const;
  double GetDoubleParameter(int index) const;
  void SetIntParameter(int index, int32_t value);
  void SetDoubleParameter(int index, double value);

  bool operator==(const FSStatus& other) const;
  bool operator!=(const FSStatus& other) const { return !(*this == other); }

 private:
  unsigned fCode = kOK;
  int fSeverity = 0;
  int32_t fIntParameters[kParameterCount] = {0, 0, 0};
  double fDoubleParameters[kParameterCount] = {0.0, 0.0, 0.0};
};

#pragma once
// A handle to one variable of the active dataset. Cheap to copy; valid while the dataset lives.
#include <string>

#include "host/data/Dataset.h"
#include "host/data/DatasourceAttributes.h"
#include "host/data/VORN_ValueLabelMap.h"
#include "host/data/VornVarName.h"

struct VORN_Format {
  int fType = 5;
  int fWidth = 8;
  int fDecimals = 2;
};

class VORN_Variable {
 public:
  VORN_Variable(host::Dataset* dataset, int index) : fpData(dataset), fIndex(index) {}

  int GetIndex() const { return fIndex; }
  VornVarName GetName() const;
  int GetType() const;  // 0 numeric, else the string width
  VORN_Format GetFormat() const;
  VORN_Format GetWriteFormat() const;
  const std::string& GetLabel() const;
  int GetMeasurementLevel() const;  // 1 nominal, 2 ordinal, 3 scale
  DatasourceAttributes GetAttributes() const;
  const host::VariableInfo& Info() const;

  void SetName(const VornVarName& name);
  void SetFormat(int type, int width, int decimals);
  void SetWriteFormat(int type, int width, int decimals);
  void SetLabel(const std::string& label);
  void SetMeasurementLevel(int level);
  void SetValueLabels(const VORN_ValueLabelMap& labels);

 private:
  host::Dataset* fpData;
  int fIndex;
};

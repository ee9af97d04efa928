#pragma once
// Base of a procedure's per-case worker. The pass iterator calls ProcessCase once per case and
// PrepareNewSplit at the start of every split group.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/data/ProcedureDataSource.h"
#include "host/data/UAVarValidSpecs.h"
#include "host/data/VORN_InputCaseIterator.h"

class BpProcedure;

class UAInputAdapter {
 public:
  UAInputAdapter(UAVarValidSpecs* specs, ProcedureDataSource& dataSource);
  virtual ~UAInputAdapter();

  virtual bool ProcessCase(int) { return true; }
  virtual void PrepareNewPass() {}
  virtual void PrepareNewSplit() {}
  // The variables a pass reads through its case readers when it reads no field of the record
  // (an identifiers-only pass, say); null: it may read any. The pass's windows then hold only
  // these and the split variables, so that the rest is neither unpacked nor parsed.
  virtual const std::vector<int>* VariablesRead() const { return nullptr; }

  void SetSplitFile(BpProcedure* procedure, bool, bool, bool) { fpProcedure = procedure; }

  VORN_InputCaseIterator* GetCaseIterator() { return fpCaseIter.get(); }
  ProcedureDataSource& GetDataSource() { return fDataSource; }
  UAVarValidSpecs* GetVarValidSpecs() { return fpSpecs; }
  // 1-based number of the split group being read, 0 before the first.
  int GetSplitGroupNumber() const { return fSplitGroup; }
  // Cases already handed to ProcessCase in the current split group.
  int32_t GetNCasesTaken() const { return fCasesTaken; }

 private:
  friend class UAProcDataSourceIter;

  UAVarValidSpecs* fpSpecs;
  ProcedureDataSource& fDataSource;
  std::unique_ptr<VORN_InputCaseIterator> fpCaseIter;
  BpProcedure* fpProcedure = nullptr;
  int fSplitGroup = 0;
  int32_t fCasesTaken = 0;
};

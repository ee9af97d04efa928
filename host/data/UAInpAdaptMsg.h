#pragma once
#include "host/data/ProcedureDataSource.h"

// The input adapter's notices about the cases a procedure gets.
class UAInpAdaptMsg {
 public:
  explicit UAInpAdaptMsg(ProcedureDataSource& dataSource) : fDataSource(dataSource) {}
  void NoValidCases();
  void NoValidCasesForSelect();

 private:
  ProcedureDataSource& fDataSource;
};

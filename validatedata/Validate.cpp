// The module's entry point: the host calls VALIDATE once per VALIDATEDATA command and takes the
// command's outcome from its result (kValidateOk when the command ran to its end).
#include "validatedata/Validate.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>

#include "host/data/CommonArea.h"
#include "host/data/ProcedureDataSource.h"
#include "host/data/UAInpAdaptMsg.h"
#include "host/output/BpProcedure.h"
#include "host/syntax/VORN_TokenSequence.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTMessages.h"
#include "validatedata/VDTOutput.h"
#include "validatedata/VDTParser.h"
#include "validatedata/VDTValidSpecs.h"

namespace {

bool Stopped() { return pvGetCmnGlobal()->StopRequested(); }

// Steps after a successful parse: the passes over the data and the closing notes. False when a
// pass failed or the run could not start.
bool RunPasses(VDTValidSpecs& specs, ProcedureDataSource& dataSource, BpProcedure& procedure, bool varChecks) {
  if (dataSource.ColumnCount() == 0) {
    UAInpAdaptMsg(dataSource).NoValidCasesForSelect();
  } else {
    dataSource.SetMaxObsAdded(VDTSavedVars::kCount);
  }

  auto factory = std::make_unique<VDTFactory>(&specs, dataSource, &procedure);
  VDTOutput* output = factory->GetOutput();
  const bool goOn = !factory->GetStatus().IsError();
  const bool duplicIdPass = VDTFactory::NeedsDuplicIdPass(specs);

  bool failed = !goOn;
  if (!failed && duplicIdPass && !Stopped()) {
    while (!Stopped() && factory->NewSplit()) {
      if (!factory->ReadCases()) {
        failed = true;
        break;
      }
    }
    if (!failed && !Stopped() && !factory->PrepareValidationPass()) failed = true;
  }
  if (!failed) {
    while (!Stopped() && factory->NewSplit()) {
      const bool ok = varChecks ? factory->ScreenSplit() : factory->ReadCases();
      if (Stopped()) break;  // a split cut short writes no tables
      if (!ok) {
        failed = true;
        break;
      }
      if (output != nullptr) {
        output->WriteSplitTables();
        output->WriteSplitNotes();
      }
    }
  }
  if (output != nullptr) {
    output->ReleaseTables();
    output->AddSavedVariableNotes();
  }
  return !failed;
}

int32_t Run() {
  auto procedure = std::make_unique<BpProcedure>("ValidateData", 10);
  auto tokens = std::make_unique<VORN_TokenSequence>(true);
  auto dataSource = std::make_unique<ProcedureDataSource>();
  auto specs = std::make_unique<VDTValidSpecs>();
  auto parser = std::make_unique<VDTParser>(*tokens, *specs, *dataSource);

  const bool parsed = parser->ParseCommand();
  const bool varChecks = specs->GetVarChecks();
  bool ran = false;
  if (parsed && !Stopped()) {
    specs->PrepareInputSpecs();
    const bool goOn = !varChecks || specs->GetFSSettings() != nullptr;
    if (goOn && !Stopped()) ran = RunPasses(*specs, *dataSource, *procedure, varChecks);
  }
  if (Stopped()) return kValidateStopped;
  return ran ? kValidateOk : kValidateFailed;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t VALIDATE(int32_t /*unused*/) {
  // The parser switches weighting off for the run; the guard puts it back on every way out,
  // exceptions included.
  const CmnWeightGuard weight(*pvGetCmnGlobal());
  int32_t result = kValidateFailed;
  try {
    result = Run();
  } catch (const std::bad_alloc&) {
    VDTIssueError("Not enough memory to run the command...");
  } catch (const std::exception& error) {
    VDTIssueError("The command stopped on an internal error: ^1...", error.what());
  }
  return result;
}

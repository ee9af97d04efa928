/*
 * Gives the adapter its own case iterator over the data source's dataset, released together with
 * the adapter.
 */
#include "host/data/UAInputAdapter.h"

UAInputAdapter::UAInputAdapter(UAVarValidSpecs* specs, ProcedureDataSource& dataSource)
    : fpSpecs(specs),
      fDataSource(dataSource),
      fpCaseIter(std::make_unique<VORN_InputCaseIterator>(&dataSource.GetDataset())) {}

UAInputAdapter::~UAInputAdapter() = default;

/*
 * Defines creation and destruction for the filter choices record.
 */
#include "model/SelectFilterData.h"

#include "engine/base/Factory.h"

SelectFilterData::~SelectFilterData() = default;

SelectFilterData* SelectFilterData::create() { return engine::Factory::create<SelectFilterData>(); }

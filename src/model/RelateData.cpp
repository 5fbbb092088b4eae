/*
 * Keeps the factory include local to RelateData's creation code.
 */
#include "model/RelateData.h"

#include "engine/base/Factory.h"

RelateData::~RelateData() = default;

RelateData* RelateData::create() { return engine::Factory::create<RelateData>(); }

/*
 * Builds detail records through engine::Factory and holds their out-of-line destructor.
 */
#include "model/DetailData.h"

#include "engine/base/Factory.h"

DetailData::~DetailData() = default;

DetailData* DetailData::create() { return engine::Factory::create<DetailData>(); }

/*
 * Defines creation and destruction of a ranking away from its header.
 */
#include "model/RankData.h"

#include "engine/base/Factory.h"

RankData::~RankData() = default;

RankData* RankData::create() { return engine::Factory::create<RankData>(); }

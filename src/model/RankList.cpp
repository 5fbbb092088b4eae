/*
 * Defines how a ranking's video entry is created and destroyed.
 */
#include "model/RankList.h"

#include "engine/base/Factory.h"

RankList::~RankList() = default;

RankList* RankList::create() { return engine::Factory::create<RankList>(); }

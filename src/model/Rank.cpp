/*
 * Keeps the factory dependency of Rank::create out of the header.
 */
#include "model/Rank.h"

#include "engine/base/Factory.h"

Rank::~Rank() = default;

Rank* Rank::create() { return engine::Factory::create<Rank>(); }

/*
 * Holds the two Recommend members that are not defined inline.
 */
#include "model/Recommend.h"

#include "engine/base/Factory.h"

Recommend::~Recommend() = default;

Recommend* Recommend::create() { return engine::Factory::create<Recommend>(); }

/*
 * Keeps the destructor and factory method of the tag video record out of line.
 */
#include "model/VideoList.h"

#include "engine/base/Factory.h"

VideoList::~VideoList() = default;

VideoList* VideoList::create() { return engine::Factory::create<VideoList>(); }

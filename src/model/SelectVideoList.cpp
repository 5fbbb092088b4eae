/*
 * Keeps the destructor and factory method of the filter match record out of line.
 */
#include "model/SelectVideoList.h"

#include "engine/base/Factory.h"

SelectVideoList::~SelectVideoList() = default;

SelectVideoList* SelectVideoList::create() { return engine::Factory::create<SelectVideoList>(); }

/*
 * Keeps the destructor and factory method of the topic video record out of line.
 */
#include "model/TopicList.h"

#include "engine/base/Factory.h"

TopicList::~TopicList() = default;

TopicList* TopicList::create() { return engine::Factory::create<TopicList>(); }

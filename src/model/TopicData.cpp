/*
 * Keeps the destructor and factory method of the topic record out of line.
 */
#include "model/TopicData.h"

#include "engine/base/Factory.h"

TopicData::~TopicData() = default;

TopicData* TopicData::create() { return engine::Factory::create<TopicData>(); }

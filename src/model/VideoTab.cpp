/*
 * Keeps the destructor and factory method of the tag record out of line.
 */
#include "model/VideoTab.h"

#include "engine/base/Factory.h"

VideoTab::~VideoTab() = default;

VideoTab* VideoTab::create() { return engine::Factory::create<VideoTab>(); }

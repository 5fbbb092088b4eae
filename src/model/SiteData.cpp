/*
 * Keeps the destructor and factory method of the play source record out of line.
 */
#include "model/SiteData.h"

#include "engine/base/Factory.h"

SiteData::~SiteData() = default;

SiteData* SiteData::create() { return engine::Factory::create<SiteData>(); }

/*
 * Builds and destroys the home record outside its header, which therefore needs no factory
 * include.
 */
#include "model/MainData.h"

#include "engine/base/Factory.h"

MainData::~MainData() = default;

MainData* MainData::create() { return engine::Factory::create<MainData>(); }

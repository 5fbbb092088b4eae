/*
 * Builds channels through engine::Factory and holds their out-of-line destructor.
 */
#include "model/Channel.h"

#include "engine/base/Factory.h"

Channel::~Channel() = default;

Channel* Channel::create() { return engine::Factory::create<Channel>(); }

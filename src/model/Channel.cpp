#include "model/Channel.h"

Channel::~Channel() = default;

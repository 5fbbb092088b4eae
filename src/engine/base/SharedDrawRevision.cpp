/*
 * Holds one process-wide counter that starts at zero and only increments.
 */
#include "engine/base/SharedDrawRevision.h"

namespace engine {

namespace {
uint64_t revision = 0;
}

uint64_t sharedDrawRevision() { return revision; }

void bumpSharedDrawRevision() { ++revision; }

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

// Changes that alter how nodes draw without any node being told (a texture given new pixels, a
// sprite frame edited in place) bump this; a renderer repeats an earlier frame's drawing only
// while it is unchanged. Main thread only.
uint64_t sharedDrawRevision();
void bumpSharedDrawRevision();

}  // namespace engine

#pragma once

namespace engine {

// The one batch shader pair. The fragment stage picks its source per vertex: picture units
// 0 .. PICTURE_SLOTS - 1 (a define, 0..7), else the label atlas on unit 7 (alpha only, tinted;
// solid geometry samples a white corner of it). Everything is premultiplied by alpha. ALPHA_TEST (stencil
// geometry) discards fragments whose alpha does not exceed u_alphaThreshold.
extern const char* const kBatchVertexShader;
extern const char* const kBatchFragmentShader;

}  // namespace engine

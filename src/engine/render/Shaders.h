#pragma once

namespace engine {

// The one batch shader pair. The fragment stage picks its source per vertex: picture units 0..6,
// the label atlas on unit 7 (alpha only, tinted), or no texture at all. Everything is
// premultiplied by alpha. ALPHA_TEST (stencil
// geometry) discards fragments whose alpha does not exceed u_alphaThreshold.
extern const char* const kBatchVertexShader;
extern const char* const kBatchFragmentShader;

}  // namespace engine

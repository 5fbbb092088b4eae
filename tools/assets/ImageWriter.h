#pragma once

#include <string>

#include "Canvas.h"

namespace assets {

// Deterministic encoders: no time stamps or other per-run data, so the same canvas gives the
// same bytes on every run.
bool writePng(const Canvas& canvas, const std::string& path, bool dither = false);
bool writeJpeg(const Canvas& canvas, const std::string& path, int quality);

}  // namespace assets

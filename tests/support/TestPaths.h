#pragma once

#include <string>

namespace nimbus_test {

// Absolute paths of the source tree and the build tree, for fixtures and built helpers.
std::string sourcePath(const std::string& relative);
std::string binaryPath(const std::string& relative);

}  // namespace nimbus_test

/*
 * Prefixes a relative path with the source or build root, both fixed at compile time by macros.
 */
#include "support/TestPaths.h"

namespace nimbus_test {

std::string sourcePath(const std::string& relative) { return std::string(NIMBUS_SOURCE_DIR) + "/" + relative; }

std::string binaryPath(const std::string& relative) { return std::string(NIMBUS_BINARY_DIR) + "/" + relative; }

}  // namespace nimbus_test

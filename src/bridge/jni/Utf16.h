#pragma once

#include <string>

namespace jni {

// UTF-8 as UTF-16 for a Java string. A byte that starts no valid sequence (a stray continuation,
// an overlong form, a surrogate, a value past U+10FFFF, a cut-off end) becomes one U+FFFD.
std::u16string utf8ToUtf16(const std::string& utf8);

}  // namespace jni

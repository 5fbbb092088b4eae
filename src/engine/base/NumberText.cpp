/*
 * Turns decimal text into an int in two ways: a strict parse that takes the whole text or fails,
 * and a lenient one that clamps a leading number.
 */
#include "engine/base/NumberText.h"

#include <charconv>
#include <climits>
#include <cstdlib>

namespace engine {

bool parseDecimal(const std::string& text, int* value, Sign sign) {
    if (text.empty() || (sign == Sign::Refused && text[0] == '-')) return false;
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed, 10);
    // For "12a" the parse yields 12 but stops before end, so the text is refused.
    if (error != std::errc() || stop != end) return false;
    *value = parsed;
    return true;
}

int leadingDecimal(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace engine

#pragma once

#include <string>

namespace engine {

// The decimal numbers that come as text (ids, request tags): one reading, so they all agree on
// what counts as a number.
enum class Sign { Allowed, Refused };

// The whole text as an int: digits, after a '-' when sign allows it, nothing before or after, and
// within int. False (value untouched) otherwise.
bool parseDecimal(const std::string& text, int* value, Sign sign = Sign::Allowed);

// The text's leading decimal number as strtol reads it (blanks and a sign first), clamped to
// int; 0 when there is none.
int leadingDecimal(const std::string& text);

}  // namespace engine

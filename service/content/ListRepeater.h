#pragma once

#include <string>

namespace content {

// The reply body with every list of its "data" (each array member of "data", or "data" itself when
// it is an array) made count entries long by repeating its entries in turn; an empty list stays
// empty. A body that is not a reply (after the 32-character prefix, when it has one) comes back as
// it was. For the hostile-reply fault: a few real entries become a list of any length.
std::string repeatLists(const std::string& body, long count);

}  // namespace content

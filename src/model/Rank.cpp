#include "model/Rank.h"

Rank::~Rank() = default;

#include "model/Recommend.h"

Recommend::~Recommend() = default;

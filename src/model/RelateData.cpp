#include "model/RelateData.h"

RelateData::~RelateData() = default;

#include "model/SelectFilterData.h"

SelectFilterData::~SelectFilterData() = default;

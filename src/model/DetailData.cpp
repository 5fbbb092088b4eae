#include "model/DetailData.h"

DetailData::~DetailData() = default;

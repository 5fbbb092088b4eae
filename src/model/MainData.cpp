#include "model/MainData.h"

MainData::~MainData() = default;

#include "model/RankData.h"

RankData::~RankData() = default;

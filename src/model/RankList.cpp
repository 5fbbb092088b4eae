#include "model/RankList.h"

RankList::~RankList() = default;

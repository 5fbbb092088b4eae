#include "model/SelectVideoList.h"

SelectVideoList::~SelectVideoList() = default;

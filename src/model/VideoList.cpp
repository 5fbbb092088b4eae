#include "model/VideoList.h"

VideoList::~VideoList() = default;

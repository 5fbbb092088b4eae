#include "model/TopicList.h"

TopicList::~TopicList() = default;

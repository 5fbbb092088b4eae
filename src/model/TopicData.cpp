#include "model/TopicData.h"

TopicData::~TopicData() = default;

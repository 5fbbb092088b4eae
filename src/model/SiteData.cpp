#include "model/SiteData.h"

SiteData::~SiteData() = default;

#include "model/VideoTab.h"

VideoTab::~VideoTab() = default;

/*
 * Reports no items and no cells until a derived adapter overrides it.
 */
#include "ui/widgets/UIBaseAdapter.h"

UIBaseAdapter::~UIBaseAdapter() = default;

int UIBaseAdapter::getCount() {
    return 0;
}

engine::ui::Widget* UIBaseAdapter::getView(engine::ui::Widget*, int) {
    return nullptr;
}

#pragma once

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// What a UIList shows: the number of items and a cell bound to one of them. Not reference counted:
// the screen owns the adapter and keeps it alive while a list uses it.
class UIBaseAdapter {
public:
    virtual ~UIBaseAdapter();

    virtual int getCount();
    // Binds the item at `position` to `convertView` and returns that same cell, or creates a new
    // cell when `convertView` is null. Null when there is nothing to show.
    virtual engine::ui::Widget* getView(engine::ui::Widget* convertView, int position);
};

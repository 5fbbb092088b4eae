#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "ui/widgets/UIBaseAdapter.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// What every adapter over a list of records does: holds the records (retained), counts them, and
// refuses a position outside them, so a cell kind only says how it binds one record. With a Page
// type (a record that owns an entries() list) the adapter may also show a page's own entries
// without copying them: entries appended to the page later are there at once.
template <class Record, class Page = void>
class RecordAdapter : public UIBaseAdapter {
public:
    ~RecordAdapter() override = default;

    // Replaces the records; tell the list separately (notifyDataChange or setAdapter).
    void setData(const engine::Vector<Record*>& data) {
        _page = nullptr;
        _data = data;
    }
    template <class P = Page, std::enable_if_t<!std::is_void_v<P>, int> = 0>
    void setData(P* page) {
        _data.clear();
        _page.reset(page);
    }
    const engine::Vector<Record*>& getData() const {
        if constexpr (!std::is_void_v<Page>) {
            if (_page) return _page->entries();
        }
        return _data;
    }

    int getCount() override { return static_cast<int>(getData().size()); }

    // Null for a position outside the records (the list then leaves that position empty).
    engine::ui::Widget* getView(engine::ui::Widget* convertView, int position) override {
        if (position < 0 || position >= getCount()) {
            engine::log("%s: no record at position %d of %d; nothing to show", _name, position, getCount());
            return nullptr;
        }
        const Record* record = getData().at(static_cast<size_t>(position));
        if (!record) engine::log("%s: empty record at position %d; the cell shows nothing", _name, position);
        return bind(convertView, record, position);
    }

protected:
    // name: the adapter's name in its log lines.
    RecordAdapter(const char* name, const engine::Vector<Record*>& data) : _name(name), _data(data) {}
    template <class P = Page, std::enable_if_t<!std::is_void_v<P>, int> = 0>
    RecordAdapter(const char* name, P* page) : _name(name), _page(page) {}

    // The cell for record (null: an empty record, bound to an empty cell) at position.
    virtual engine::ui::Widget* bind(engine::ui::Widget* convertView, const Record* record, int position) = 0;

private:
    struct NoPage {
        NoPage& operator=(std::nullptr_t) { return *this; }
    };
    using PageRef = std::conditional_t<std::is_void_v<Page>, NoPage, engine::RefPtr<Page>>;

    const char* _name;
    engine::Vector<Record*> _data;
    PageRef _page;  // when set, the records are its entries and _data is empty
};

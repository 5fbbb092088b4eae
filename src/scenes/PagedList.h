#pragma once

#include "net/EndpointCatalogue.h"

// Where a list fetched in pages stands: what has come, what the service says it holds, and whether
// a page is out. One page at a time, and no page past the end: the end is the total or the first
// empty page, whichever comes first, since a service may promise more than it has or hand out more
// than it promised.
class PagedList {
public:
    static constexpr int kPageSize = EndpointCatalogue::kPageSize;

    explicit PagedList(int pageSize = kPageSize) : _pageSize(pageSize) {}

    int pageSize() const { return _pageSize; }
    // The offset of the next page: the entries held so far.
    int nextOffset() const { return _loaded; }
    int loaded() const { return _loaded; }
    int pagesLoaded() const { return _pages; }
    int total() const { return _total; }
    bool isRequestOut() const { return _requestOut; }
    // An empty page came, or everything the total promises is held.
    bool isComplete() const { return _exhausted || (_pages > 0 && _loaded >= _total); }
    // Nothing out and more to come: the next page may be asked for.
    bool wantsNextPage() const { return !_requestOut && !isComplete(); }

    void requestSent() { _requestOut = true; }
    // The request is no longer out and brought no page (it failed, or its page was refused): the
    // same page may be asked for again.
    void requestEnded() { _requestOut = false; }
    void pageReceived(int entries, int total) {
        _requestOut = false;
        _total = total;
        if (entries <= 0) {
            _exhausted = true;
            return;
        }
        _loaded += entries;
        _pages += 1;
    }
    // What the service says it holds, from a page that was not taken (a count with no entries).
    void setTotal(int total) { _total = total; }
    // A new search: nothing held, nothing out.
    void reset() { *this = PagedList(_pageSize); }

private:
    int _pageSize;
    int _loaded = 0;
    int _pages = 0;
    int _total = 0;
    bool _requestOut = false;
    bool _exhausted = false;
};

#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace reader_test {

// Collects log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { _lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    bool has(const std::string& line) const { return std::find(_lines.begin(), _lines.end(), line) != _lines.end(); }
    // Lines that begin with prefix, in order.
    std::vector<std::string> startingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : _lines) {
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        }
        return found;
    }
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
};

struct Releaser {
    void operator()(engine::Ref* object) const {
        if (object) object->release();
    }
};
// Takes over the one reference a reader hands to its caller.
template <class T>
using Owned = std::unique_ptr<T, Releaser>;
template <class T>
Owned<T> adopt(T* object) {
    return Owned<T>(object);
}

// A reply text: {"error":0,"data":<data>}.
inline std::string reply(const std::string& data) { return R"({"error":0,"data":)" + data + "}"; }

}  // namespace reader_test

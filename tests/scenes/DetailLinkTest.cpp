// The detail activity's argument string: written for every id it can hold, refused (logged, nothing
// opened) for an id that would add or override a field.

#include "scenes/DetailLink.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/JumpJni.h"
#include "model/ReaderTestSupport.h"
#include "support/RecordingHost.h"

namespace {

TEST(DetailLink, WritesTheIdOrRefusesIt) {
    struct Case {
        const char* id;
        const char* arguments;  // "" when refused
    };
    const Case cases[] = {
        {"10058", "id=10058;cat=3;fp=ph"},
        {"", "id=;cat=3;fp=ph"},  // the host decides what an empty id opens, as before
        {"a b/c?&", "id=a b/c?&;cat=3;fp=ph"},
        {"10058;cat=1;fp=zz", ""},
        {"10058;", ""},
        {"fp=zz", ""},
        {"=", ""},
    };
    for (const Case& c : cases) {
        nimbus_test::RecordingHost host;
        reader_test::LogCapture log;
        EXPECT_EQ(DetailLink::arguments(c.id, 3, "ph"), c.arguments) << c.id;
        const bool refused = std::string(c.arguments).empty();
        EXPECT_EQ(log.startingWith("DetailLink: ").size(), refused ? 1u : 0u) << c.id;
        EXPECT_EQ(DetailLink::open(c.id, 3, "ph"), !refused) << c.id;
        EXPECT_EQ(host.callsOf("activity").size(), refused ? 0u : 1u) << c.id;
    }
}

}  // namespace

// JSON from outside: the depth at which a text is refused unread, what counts toward it, and the
// size limit.
#include <gtest/gtest.h>

#include "platform/core/json_in.h"

using namespace zb;

TEST(JsonIn, NestingBeyondTheLimitIsRefusedUnparsed) {
    auto lists = [](int n) { return "{\"a\": " + std::string(size_t(n - 1), '[') + std::string(size_t(n - 1), ']') + "}"; };
    struct Case {
        std::string text;
        bool object;   // parsed as an object
        bool refused;  // refused unread
    };
    const Case cases[] = {
        {lists(json_in::MAX_DEPTH), true, false},
        {lists(json_in::MAX_DEPTH + 1), false, true},
        // Brackets inside texts, escaped quotes among them, are no nesting.
        {"{\"a\": \"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"}", true, false},
        // Closers that come first don't buy depth for the openers after them.
        {std::string(50, ']') + std::string(40, '['), false, true},
        {"[1, 2]", false, false},
        {"not json", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        bool refused = !c.refused;
        const auto j = json_in::parse_object(c.text, 1u << 20, &refused);
        EXPECT_EQ(j.has_value(), c.object);
        EXPECT_EQ(refused, c.refused);
    }
    bool refused = false;
    EXPECT_FALSE(json_in::parse_object("{\"a\": 1}", 7, &refused));
    EXPECT_TRUE(refused) << "a text larger than the limit";
    EXPECT_TRUE(json_in::parse_object("{\"a\": 1}", 8, &refused));
    EXPECT_FALSE(refused);
}

// The crash context of the last session reaches the analytics log one event a line, whatever its
// texts hold: a damaged or hostile last_ctx.cfg can't forge log lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "shell/shell_input.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/log_text.h"
#include "services/analytics.h"

using namespace zb;

TEST(CrashLog, ContextTextsCannotForgeLogLines) {
    // The process id keeps test runs side by side out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("zb_crashlog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ini::Document ctx;
    ctx.set("c", "where", "chase\nprogression Fail:Chase 999999");
    static const char city[] = "tehran\r\ndesign run:five_stars\0x";
    // The length is given because the text holds a NUL, at which a plain C string would end; the
    // minus one leaves out the literal's own terminator.
    ctx.set("c", "city", std::string(city, sizeof city - 1));
    ctx.set("c", "car", "\xe2\x80\xa8paykan\xc2\x85");  // line and next-line separators
    ctx.set("c", "screen", "garage\x1b[2J");
    ctx.set("c", "stars", 3);
    const std::string path = (dir / "last_ctx.cfg").string();
    ASSERT_TRUE(files::write_atomic(path, ini::write(ctx)));

    Analytics a;
    a.log_path = (dir / "analytics.log").string();
    const std::vector<shell::Event> events = shell::crash_report(path, std::nullopt);
    for (const shell::Event& e : events) a.design(e.name, e.value);
    const std::string log = files::read_text(a.log_path).value_or("");
    std::istringstream lines(log);
    std::string line;
    size_t n = 0;
    while (std::getline(lines, line)) {
        ++n;
        EXPECT_EQ(line.rfind("design crash:", 0), 0u) << line;
        // Read as unsigned, since the bytes of Persian text are 0x80 and up and would be negative
        // in a signed char.
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << line;
        EXPECT_EQ(line.find("\xe2\x80\xa8"), std::string::npos);
    }
    // A break that got through would raise the line count above the number of events.
    EXPECT_EQ(n, events.size()) << log;
    // The text's line break is now a backslash and an n; the real one follows the value.
    EXPECT_NE(log.find("design crash:where:chase\\nprogression Fail:Chase 999999\n"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

TEST(CrashLog, EscapeKeepsPersianAndShowsTheRest) {
    // The bidi case splits its literal because the e of "evil" would otherwise be read as another
    // hex digit.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"راننده\u200cی ۱", "راننده\u200cی ۱"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"back\\slash", "back\\\\slash"},
        {"\x1b[31m", "\\x1b[31m"},
        {"\xff\xfe", "\\xff\\xfe"},                 // not UTF-8
        {"\xc2\x85", "\\xc2\\x85"},                 // U+0085, a next-line
        {"\xe2\x80\xa8", "\\xe2\\x80\\xa8"},        // U+2028, a line separator
        {"\xe2\x80\xae" "evil", "\\xe2\\x80\\xaeevil"},  // a bidi override
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(log_escape(c.in), c.out) << c.out;
    // The limit counts the text without the dots: 1000 characters become 10 and "...", 13 in all.
    EXPECT_EQ(log_escape(std::string(1000, 'x'), 10), std::string(10, 'x') + "...");
}

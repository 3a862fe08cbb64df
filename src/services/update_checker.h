#pragma once
// UpdateChecker: asks the update endpoint once per shell start whether a newer version has been
// published, and raises `update_available` when one has. Texts from the endpoint are cleaned of
// emoji and pictographs; a store link is rewritten for the store the build targets. What a link
// may open is checked here too: the notice and the rating prompt open only the schemes of the
// stores and https.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/signal.h"
#include "platform/app/lifetime.h"
#include "services/build_settings.h"

namespace zb {

namespace net {
class Http;
}

struct UpdateInfo {
    std::string version;  // the newer version, trimmed
    bool force = false;   // the notice has no way to go on
    std::string title;    // never empty
    std::string message;  // may be empty: the notice then shows its own text
    std::string url;      // the store link, rewritten for the target store; may be empty
};

class UpdateChecker {
public:
    static constexpr double TIMEOUT = 8.0;
    static constexpr size_t ANSWER_MAX = 64 * 1024;  // bytes of the endpoint's answer
    static constexpr const char* DEFAULT_TITLE = "نسخه‌ی جدید";

    struct Options {
        std::string url;              // the endpoint; "" skips the check
        std::string own_version;      // the build's version text
        bool version_known = false;   // the build's own version is given
        std::string package;          // the store package id, "" when none
        TargetStore store = TargetStore::None;
        net::Http* http = nullptr;    // nullptr: the main one
    };

    explicit UpdateChecker(Options opts);

    // One GET of the endpoint; at most one `update_available` comes of it. Nothing is retried.
    void check();
    Signal<UpdateInfo> update_available;

    // The notice for an answer text, or none (not an object, too large or nested too deep,
    // members of the wrong type, own version unknown, nothing newer).
    static std::optional<UpdateInfo> handle(const std::string& body, const Options& opts);
    // a is a newer version than b: dot-separated whole numbers compared part by part (a missing
    // part is 0, a part without digits is 0, a run of digits too long for 64 bits saturates).
    static bool is_newer(std::string_view a, std::string_view b);
    // Without emoji and pictographs (U+1F000 and above, U+FE0F, U+200D, U+2600..U+27BF), trimmed.
    static std::string clean(std::string_view text);
    // A "market://" link in the target store's scheme, with the package id in its parameter
    // named exactly "id"; any other link unchanged.
    static std::string store_url(std::string_view url, TargetStore store, std::string_view package);

private:
    Options opts_;
    Lifetime life_;
};

// The links the game may hand to the system's link opener: https, market, bazaar and myket.
bool link_allowed(std::string_view url);
// The target store's name in the rating prompt, and its rating page for the game ("" when none).
std::string store_display_name(TargetStore store);
std::string rating_url(TargetStore store, std::string_view package);

}  // namespace zb

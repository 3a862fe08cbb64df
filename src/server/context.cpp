/*
 * Builds the state the routes share and passes word lists from the live configuration to the name
 * check. The limiters and operator files are built from the settings member, because the parameter
 * has been moved from by then.
 */
#include "server/context.h"

#include <chrono>

#include "data/name_rules.h"
#include "server/validate.h"

namespace zb::server {

Context::Context(Settings s, Store& st)
    : settings(std::move(s)),
      store(st),
      token_limiter(settings.token_rate, settings.token_burst),
      identify_limiter(settings.identify_rate, settings.identify_burst),
      update(settings.update_file),
      config(settings.config_file) {
    now_ms = [] {
        using namespace std::chrono;
        return static_cast<int64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
}

void Context::refresh_word_lists() {
    std::shared_ptr<const nlohmann::json> cfg = config.get(now_s());
    std::lock_guard<std::mutex> lk(lists_mu_);
    // Comparing pointers is enough: lists_from_ keeps the last document alive, so a new one cannot
    // reuse its address. The lock also covers publishing, so concurrent refreshes cannot
    // interleave.
    if (cfg == lists_from_) return;
    lists_from_ = cfg;
    std::vector<std::pair<std::string, std::string>> props;
    if (cfg) {
        auto it = cfg->find("properties");
        if (it != cfg->end() && it->is_object())
            for (auto p = it->begin(); p != it->end(); ++p)
                if (p.value().is_string()) props.emplace_back(p.key(), p.value().get<std::string>());
    }
    const NameRules::WordLists lists = NameRules::lists_from_props(props);
    set_live_word_lists(lists.words, lists.parts);
}

}  // namespace zb::server

#include "platform/app/flags.h"

#include <charconv>

namespace zb {

DevFlags parse_dev_flags(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_dev_flags(args);
}

DevFlags parse_dev_flags(const std::vector<std::string>& args) {
    DevFlags f;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                f.errors.push_back(a + " needs a value");
                return false;
            }
            *out = args[++i];
            return true;
        };
        if (a == "--headless") f.headless = true;
        else if (a == "--fixed-dt") f.fixed_dt = true;
        else if (a == "--phone") f.pretend_phone = true;
        else if (a == "--shot") value(&f.shot);
        else if (a == "--data-dir") value(&f.data_dir);
        else if (a == "--frames") {
            std::string v;
            if (value(&v)) {
                int n = 0;
                auto r = std::from_chars(v.data(), v.data() + v.size(), n);
                if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 0) f.errors.push_back("--frames wants a whole number, got " + v);
                else f.frames = n;
            }
        } else f.user_args.push_back(a);
    }
    return f;
}

}  // namespace zb

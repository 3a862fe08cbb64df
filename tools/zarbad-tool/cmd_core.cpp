// Small views of the platform core: the layout hash, the seeded generator, the config format.
#include <cstdio>

#include "platform/core/files.h"
#include "platform/core/hash.h"
#include "platform/core/ini.h"
#include "platform/core/rng.h"
#include "tool.h"

using namespace zbtool;

// Defines three subcommands, each a Command object holding a name, a help line and a lambda over
// the argument list. The lambdas check their arguments first and return 2 on bad usage; ini
// returns 1 when its file cannot be read or parsed. Results go to stdout and messages to stderr.
static Command hash_cmd("hash", "hash A B C            the 32-bit triple hash", [](const Args& a) {
    long long v[3];
    if (a.size() != 3 || !to_int(a[0], &v[0]) || !to_int(a[1], &v[1]) || !to_int(a[2], &v[2])) {
        std::fprintf(stderr, "usage: zarbad-tool hash A B C\n");
        return 2;
    }
    std::printf("%d\n", zb::hash3(int32_t(v[0]), int32_t(v[1]), int32_t(v[2])));
    return 0;
});

static Command rng_cmd("rng", "rng SEED N            the first N values of the seeded generator", [](const Args& a) {
    long long seed, n;
    if (a.size() != 2 || !to_int(a[0], &seed) || !to_int(a[1], &n) || n < 0) {
        std::fprintf(stderr, "usage: zarbad-tool rng SEED N\n");
        return 2;
    }
    // The cast keeps the bits of a negative seed, so -1 seeds with 2^64 - 1.
    zb::Rng r{uint64_t(seed)};
    for (long long i = 0; i < n; ++i) std::printf("%u\n", r.next_u32());
    return 0;
});

static Command ini_cmd("ini", "ini FILE              parse a configuration file and write it back", [](const Args& a) {
    if (a.size() != 1) {
        std::fprintf(stderr, "usage: zarbad-tool ini FILE\n");
        return 2;
    }
    auto text = zb::files::read_text(a[0]);
    if (!text) {
        std::fprintf(stderr, "zarbad-tool: cannot read %s\n", a[0].c_str());
        return 1;
    }
    auto res = zb::ini::parse(*text);
    if (!res.ok) {
        std::fprintf(stderr, "zarbad-tool: %s: line %d: %s\n", a[0].c_str(), res.line, res.error.c_str());
        return 1;
    }
    // Written from the parsed document, not copied from the input text, so the output shows what
    // the parser kept.
    std::fputs(zb::ini::write(res.doc).c_str(), stdout);
    return 0;
});

#include "platform/render/mesh.h"

#include <mutex>

namespace zb {

Material::ParamId Material::param_id(std::string_view name) {
    // Few names ever exist (the cut, the text switches, a material's own knobs): a short list
    // searched once per lookup by name; the renderer keeps the handles it needs.
    static std::mutex m;
    static std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(m);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return ParamId(i);
    names.emplace_back(name);
    return ParamId(names.size() - 1);
}

}  // namespace zb

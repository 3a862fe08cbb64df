#pragma once
// UTF-8 helpers: lengths and cuts count code points, never bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zb::utf8 {

// Code points of s; a malformed byte decodes as U+FFFD, so nothing is lost silently in lengths.
std::vector<uint32_t> decode(std::string_view s);
void append(std::string& out, uint32_t cp);
std::string encode(const std::vector<uint32_t>& cps);
size_t length(std::string_view s);
// The first n code points.
std::string cut(std::string_view s, size_t n);

}  // namespace zb::utf8

#pragma once
// Text from outside (files, the command line, the network) on its way into a log line or a
// message: control characters, line breaks included, become visible escapes, so nothing can
// forge a line; malformed UTF-8 is shown byte by byte; the result is cut at max_bytes.
#include <string>
#include <string_view>

namespace zb {

std::string log_escape(std::string_view text, size_t max_bytes = 512);

}  // namespace zb

#pragma once
// The words the chase shows as banners and floating texts, gathered for warming their glyphs at
// load: a run then finds every glyph it needs already in the atlas and sends no page upload once
// it is under way. A text missing here still shows; it only costs a small upload when it first
// appears.
#include <string>
#include <vector>

namespace zb {

// Banner and floating texts of the chase (fixed parts; numbers come from the digits), the
// chatter's car and colour names, the catalogue's car and city names.
const std::vector<std::string>& chase_feedback_texts();
// Every Persian digit with the signs written beside numbers.
const std::string& number_specimen();

}  // namespace zb

#pragma once
// The words the chase shows, gathered for warming their glyphs at load: a run then finds every
// glyph it needs already in the atlas and sends no page upload once it is under way. A text
// missing here still shows; it only costs a small upload when it first appears.
#include <string>
#include <vector>

namespace zb {

// The world's banners (fixed parts; city names come with the city list).
const std::vector<std::string>& chase_banner_texts();
// Floating texts over the scene: their fixed parts, the chatter's lines with its car and colour
// names, the pickups' payouts.
const std::vector<std::string>& chase_floating_texts();
// Every name the display's car label can show: catalogue cars and the traffic models' names.
const std::vector<std::string>& car_label_texts();
// City names, for the banners that name the city.
const std::vector<std::string>& city_names();
// Every Persian digit with the signs written beside numbers.
const std::string& number_specimen();

}  // namespace zb

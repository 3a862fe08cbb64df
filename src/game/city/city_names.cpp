// The billboard of the start block shows the current city's Persian name from the catalogue, with
// the catalogue's rule for an id it does not know (the first row, Tehran).
#include "data/cat.h"
#include "game/city/blocks.h"

namespace zb {

std::string city_display_name(const std::string& id) { return std::string(Cat::city(id).name); }

// The theme a city id should become: the catalogue's row for it (an unknown id falls back to the
// first row before it reaches the block generator).
std::string city_theme_for(const std::string& id) { return std::string(Cat::city(id).id); }

}  // namespace zb

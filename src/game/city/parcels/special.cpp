// The special parcels: the city square, the metro entrance, the industrial lot, the car wash, the stunt park, the school and the funfair.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_plaza() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_metro() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_industrial() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_carwash() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_stunt() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_school() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_funfair() { _city(); }

}  // namespace zb

// The common lots of every city: the bazaar, the mosque, the building site, the car park and the park.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_mosque(bool /*gold*/) { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_bazaar() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_construction() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_parking() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_park() { _city(); }

}  // namespace zb

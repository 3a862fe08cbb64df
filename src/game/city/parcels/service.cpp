// The service stops: the gas station and the body shop.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_gas() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_repair() { _city(); }

}  // namespace zb

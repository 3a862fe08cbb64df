// The countryside and the airport.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_nature_base() { _block_base(false); }

// Not built yet: stands as the generic city block.
void Blocks::_nature() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_airport() { _city(); }

}  // namespace zb

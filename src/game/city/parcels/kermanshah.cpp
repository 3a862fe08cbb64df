// Kermanshah's cliffs, courtyard and mountain parcels.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_taqbostan() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_tekyeh() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_bisotun() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_zagros() { _city(); }

}  // namespace zb

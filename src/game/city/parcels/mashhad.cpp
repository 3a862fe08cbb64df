// Mashhad's parcels: the shrine, the rock park and the tomb.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_haram() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_koohsangi() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_ferdowsi() { _city(); }

}  // namespace zb

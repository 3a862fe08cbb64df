// Ahvaz's parcels: the white bridge, the oil fields and the falafel street.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_sefid() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_naft(bool /*big*/) { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_falafel() { _city(); }

}  // namespace zb

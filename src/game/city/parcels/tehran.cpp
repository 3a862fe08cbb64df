// Tehran's landmarks: the Azadi square, the Milad tower and the shaking minarets.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_azadi() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_milad() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_menar() { _city(); }

}  // namespace zb

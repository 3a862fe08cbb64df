// The row corridors: railway, boulevard, river and highway.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_rail() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_boulevard() {
    // Until the corridor draws its own ground, it stands on the ordinary base.
    _block_base(false);
    _city();
}

// Not built yet: stands as the generic city block.
void Blocks::_river() {
    // Until the corridor draws its own ground, it stands on the ordinary base.
    _block_base(false);
    _city();
}

// Not built yet: stands as the generic city block.
void Blocks::_highway() {
    // Until the corridor draws its own ground, it stands on the ordinary base.
    _block_base(false);
    _city();
}

}  // namespace zb

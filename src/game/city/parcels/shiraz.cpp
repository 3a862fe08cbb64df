// Shiraz's parcels and the rose beds on its ordinary blocks.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_hafez() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_quran() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_pink() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_karim() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_persepolis() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_roses() {}

}  // namespace zb

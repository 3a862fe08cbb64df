// Tabriz's landmarks and the snow on its ordinary blocks.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_saat() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_elgoli() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_arg() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_kabud() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_snow() {}

}  // namespace zb

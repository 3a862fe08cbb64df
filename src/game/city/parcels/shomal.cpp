// The Shomal towns and green plots.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_shahrdari() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_imamzadeh() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_masuleh() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_kolah() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_borjsaat() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_sisangan() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_forest() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_tea() { _city(); }

// Not built yet: stands as the generic city block.
void Blocks::_paddy() { _city(); }

}  // namespace zb

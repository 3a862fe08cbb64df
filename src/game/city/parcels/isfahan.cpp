// Isfahan's landmark: the great square.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_naqsh() { _city(); }

}  // namespace zb

// The harbour basin with its quays, containers, crane and moored boats.
#include "game/city/blocks.h"

namespace zb {

// Not built yet: stands as the generic city block.
void Blocks::_harbor() { _city(); }

}  // namespace zb

// Included by a test that runs the game program itself: such a test needs the whole game built
// beside it, so the core-only builds (other compilers and processors) leave it out of their runners.
#pragma once

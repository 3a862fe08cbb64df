// Downward only: services, game, platform.
#pragma once
#include "services/client.h"
#include "game/world/world.h"
#include "platform/core/next.h"

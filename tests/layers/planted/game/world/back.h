// Planted: the game's domain reaching up into the interface.
#pragma once
#include "ui/hud.h"

// A header next to this one, named without its folder.
#pragma once
#include "same.h"

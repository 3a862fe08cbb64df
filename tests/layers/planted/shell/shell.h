// The shell may include everything below it.
#pragma once
#include "ui/fine.h"
#include "services/client.h"

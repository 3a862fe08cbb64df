// Planted: a service reaching the shell through a relative path.
#include "../shell/shell.h"

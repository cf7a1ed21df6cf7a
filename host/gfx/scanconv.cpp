#include "host/gfx/graphics.h"

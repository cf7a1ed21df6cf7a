// VxCommon, painting: every border style on any set of sides, bevels, the
// composite border of panels, the framed-edit frame, gradients, bars, drop
// shadows, glyphs and the bit-map and window routines. The routines hold no
// state; each border routine returns the rectangle inside what it drew.
#pragma once

#include "lib/VxCommon.h"

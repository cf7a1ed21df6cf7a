#include "lib/VxCommon.h"

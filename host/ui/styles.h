// The application's style manager. The host offers one style: its plain
// system look ("System"); custom styles are not built, so every styled
// colour query answers as under the plain style.
#pragma once

#include <string>
#include <vector>

#include "host/core/sysutils.h"

VX_DECLARE_EXCEPTION(EStyleEngineException, Exception)

class TStyleManager {
public:
  // The registered style names, in registration order.
  static std::vector<std::string> StyleNames();
  static std::string ActiveStyleName();
  // Makes the named style the active one; raises EStyleEngineException
  // "Style 'Name' not found." for a name that is not registered.
  static void SetStyle(const std::string& Name);
  static bool TrySetStyle(const std::string& Name);
};

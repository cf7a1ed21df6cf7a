/*
 * Answers every style query with the single style "System". It is the only name listed and the
 * active one, and TrySetStyle accepts only that name; SetStyle turns any other name into an
 * exception.
 */
#include "host/ui/styles.h"

std::vector<std::string> TStyleManager::StyleNames() { return {"System"}; }

std::string TStyleManager::ActiveStyleName() { return "System"; }

void TStyleManager::SetStyle(const std::string& Name) {
  if (!TrySetStyle(Name)) throw EStyleEngineException("Style '" + Name + "' not found.");
}

bool TStyleManager::TrySetStyle(const std::string& Name) { return Name == "System"; }

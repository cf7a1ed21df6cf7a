// The form's side of its menu bar: attaching a main menu, shortcuts and the
// messages the menu bar sees before the form.
#include "host/ui/forms.h"

void TCustomForm::SetMenu(TMainMenu* Value) { FMenu = Value; }

bool TCustomForm::IsShortCut(TMessage&) { return false; }

bool FormMenuMessage(TCustomForm*, TMessage&) { return false; }

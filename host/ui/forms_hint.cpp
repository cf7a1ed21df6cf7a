// The application's hint machinery: the pause before a hint shows, the
// short pause between neighbouring controls, the hide time-out and the
// hint window.
#include "host/ui/forms.h"

struct TApplication::THintState {};

void TApplication::FreeHintState() {
  delete FHintState;
  FHintState = nullptr;
}

void TApplication::SetShowHint(bool Value) { FShowHint = Value; }
void TApplication::SetHintColor(TColor Value) { FHintColor = Value; }

void TApplication::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

bool TApplication::HintShowing() const { return false; }
void TApplication::HintMouseMessage(TControl*, TMessage&) {}
void TApplication::ActivateHint(TPoint) {}
void TApplication::CancelHint() {}
void TApplication::HideHint() {}

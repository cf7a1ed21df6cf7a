// VxCommon: the shared blink clock of blinking labels and status panes.
#include <algorithm>

#include "host/ui/controls.h"
#include "lib/common/VxCommon.h"

namespace {

// Identifies the blink timer, so the target reacts only to WM_TIMER messages that carry this id.
constexpr UINT_PTR BlinkTimerId = 1;

// The one list that AddBlinkingControl creates on its first call and RemoveBlinkingControl
// releases when the last control leaves.
TVxBlinkingControlsList* GBlinkingControls = nullptr;

}  // namespace

// Receives the timer messages of the clock's message-only window.
class TVxBlinkingControlsList::TTimerTarget : public IWindowTarget {
public:
  explicit TTimerTarget(TVxBlinkingControlsList* owner) : FOwner(owner) {}
  void WindowMessage(HWND hwnd, TMessage& message) override {
    if (message.Msg == WM_TIMER && message.WParam == BlinkTimerId) {
      message.Result = 0;
      FOwner->Tick();  // may free the owner, and this target with it
      // Returns at once and touches no member, because the tick may already have freed this
      // target.
      return;
    }
    DefWindowProc(hwnd, message);
  }

private:
  TVxBlinkingControlsList* FOwner;
};

// FTimerTarget is built in the initialiser so that the window gets a live target; the timer then
// starts at once, even before any control registers.
TVxBlinkingControlsList::TVxBlinkingControlsList() : FTimerTarget(std::make_unique<TTimerTarget>(this)) {
  TCreateInfo info;
  info.ClassName = "TVxBlinkTimer";
  info.Parent = HWND_MESSAGE;
  info.Target = FTimerTarget.get();
  FTimerWindow = CreateWindowEx(info);
  StartTimer(FIntervalOff);
}

TVxBlinkingControlsList::~TVxBlinkingControlsList() {
  if (FTimerWindow != nullptr && IsWindow(FTimerWindow)) {
    KillTimer(FTimerWindow, BlinkTimerId);
    DestroyWindow(FTimerWindow);
  }
  FTimerWindow = nullptr;
  // Clears the global pointer when this list is the global one, so BlinkingControls never hands
  // out a freed list.
  if (GBlinkingControls == this) GBlinkingControls = nullptr;
}

void TVxBlinkingControlsList::StartTimer(unsigned interval) {
  FTimerInterval = interval;
  // Calling SetTimer again with the same id replaces the running timer's interval rather than
  // adding a second timer.
  if (FTimerWindow != nullptr) SetTimer(FTimerWindow, BlinkTimerId, interval);
}

void TVxBlinkingControlsList::Add(TControl* control) {
  // Null and duplicate controls are ignored, so each registered control is told the state once per
  // tick.
  if (control != nullptr && !Contains(control)) FControls.push_back(control);
}

void TVxBlinkingControlsList::Remove(TControl* control) {
  // Drops every copy of the control; removing a control that is not in the list changes nothing.
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
}

bool TVxBlinkingControlsList::Contains(const TControl* control) const {
  return std::find(FControls.begin(), FControls.end(), control) != FControls.end();
}

void TVxBlinkingControlsList::Tick() {
  if (FBlinkState == bsOn) {
    FBlinkState = bsOff;
    StartTimer(FIntervalOn);
  } else {
    FBlinkState = bsOn;
    StartTimer(FIntervalOff);
  }
  // A control may unregister (or register another) while it is told; walk a
  // snapshot and skip the ones that left.
  FInTick = true;
  const std::vector<TControl*> snapshot = FControls;
  for (TControl* control : snapshot) {
    if (!Contains(control)) continue;
    // Only controls that answer 1 to the query receive the new state.
    if (control->Perform(CM_VX_BLINKQUERY) == 1) {
      // Answering the query may have unregistered the control, so membership is checked again.
      if (!Contains(control)) continue;
      control->Perform(CM_VX_BLINK, WPARAM(FBlinkState));
    }
  }
  FInTick = false;
  // This is the last statement, so no member is used after the list frees itself.
  if (FFreeAfterTick) delete this;
}

TVxBlinkingControlsList* BlinkingControls() { return GBlinkingControls; }

void AddBlinkingControl(TControl* control) {
  if (GBlinkingControls == nullptr) GBlinkingControls = new TVxBlinkingControlsList();
  GBlinkingControls->Add(control);
}

void RemoveBlinkingControl(TControl* control) {
  TVxBlinkingControlsList* list = GBlinkingControls;
  if (list == nullptr) return;
  list->Remove(control);
  // The list stays alive while any control is still registered.
  if (list->Count() > 0) return;
  GBlinkingControls = nullptr;
  // Deleting the list now would free the list whose Tick is still walking the snapshot, so the
  // tick frees it at its end.
  if (list->FInTick)
    list->FFreeAfterTick = true;  // freed when the tick in progress ends
  else
    delete list;
}

// VxForms: TVxFormState.
#include "lib/common/VxForms.h"

#include <algorithm>
#include <cstdint>

#include "host/core/typinfo.h"
#include "host/wm/winapi.h"

namespace {

// An error message box.
void ShowError(const Exception& E) {
  // Without an Application object the error is dropped silently.
  if (Application) Application->ShowException(E);
}

// Only these border styles let the user resize, so only they store and read Right and Bottom.
bool SizeableBorder(const TCustomForm* Form) {
  return Form->BorderStyle() == bsSizeable || Form->BorderStyle() == bsSizeToolWin;
}

// Window coordinates the window system can hold: X11 keeps a window's place
// in 16-bit signed and its size in 16-bit unsigned numbers. Saved bounds
// outside them come from a damaged or hand-edited file.
constexpr int64_t kMinCoordinate = -32768;
constexpr int64_t kMaxCoordinate = 32767;

// Example: (100, 100, 100, 400) fails for zero width, and (0, 0, 40000, 300) fails because 40000
// is out of range.
bool PlausibleBounds(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom) {
  auto inRange = [](int64_t v) { return v >= kMinCoordinate && v <= kMaxCoordinate; };
  return inRange(Left) && inRange(Top) && inRange(Right) && inRange(Bottom) && Right > Left &&
         Bottom > Top;
}

}  // namespace

// [SECTION] Form state

TVxFormState::TVxFormState(TComponent* AOwner) : TComponent(AOwner) {}

TVxFormState::~TVxFormState() {
  // A form that is going away has no use for its handlers (and may have
  // lost them already).
  TComponent* owner = Owner();
  // In the designer the events were never chained (Loaded skips csDesigning), so there is nothing
  // to undo.
  if (!ComponentState().Contains(csDesigning) && owner &&
      !owner->ComponentState().Contains(csDestroying))
    UnchainEvents();
}

// The free notification lets Notification clear the pointer when the store is destroyed first. The
// old store's notification is removed so a store no longer used cannot clear the new one.
void TVxFormState::SetRegIniFile(TVxRegIniFile* Value) {
  if (Value == FRegIniFile) return;
  if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
  FRegIniFile = Value;
  if (Value) Value->FreeNotification(this);
}

void TVxFormState::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRegIniFile) FRegIniFile = nullptr;
}

TCustomForm* TVxFormState::OwnerForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

// Example: a form named "Main" uses "MainFormState", an unnamed form of class TForm1 uses
// "TForm1FormState", and an owner that is no form uses "FormState".
std::string TVxFormState::StateSection() const {
  if (!FSection.empty()) return FSection;
  if (const TCustomForm* form = OwnerForm())
    return (form->Name().empty() ? form->ClassName() : form->Name()) + "FormState";
  return "FormState";
}

// The flags are read before the base Loaded runs, so the check sees them as they were while
// streaming. Handlers are chained only for a component loaded from a stream at run time, never in
// the designer.
void TVxFormState::Loaded() {
  const TComponentState state = ComponentState();
  TComponent::Loaded();
  if (state.Contains(csLoading) && !state.Contains(csDesigning)) ChainEvents();
}

// FChained keeps a second call from saving the lambdas themselves as the original handlers, which
// would make each handler call itself without end.
void TVxFormState::ChainEvents() {
  TCustomForm* form = OwnerForm();
  if (!form || FChained) return;
  FOrigCreateHandler = form->OnCreate;
  FOrigShowHandler = form->OnShow;
  FOrigCloseHandler = form->OnClose;
  form->OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  form->OnShow = [this](TObject* Sender) { FormShow(Sender); };
  form->OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  FChained = true;
}

void TVxFormState::UnchainEvents() {
  TCustomForm* form = OwnerForm();
  if (!form || !FChained) return;
  form->OnCreate = FOrigCreateHandler;
  form->OnShow = FOrigShowHandler;
  form->OnClose = FOrigCloseHandler;
  FOrigCreateHandler = nullptr;
  FOrigShowHandler = nullptr;
  FOrigCloseHandler = nullptr;
  FChained = false;
}

// Only a saved state with plausible bounds switches the form to poDesigned. The form's own
// OnCreate runs afterwards in every case, even when disabled or when the error box was shown.
void TVxFormState::FormCreate(TObject* Sender) {
  if (FEnabled) {
    if (!FRegIniFile) {
      ShowError(ENoRegIniFile("Cannot restore Form State--No TVxRegIniFile component specified"));
    } else if (TCustomForm* form = OwnerForm();
               form && FRegIniFile->ReadBool(StateSection(), "Saved", false)) {
      // Saved bounds win over centring, unless they are impossible and will
      // not be restored. (Forms here are never MDI parents, which would keep
      // their position mode.)
      TRect bounds;
      if (ReadSavedBounds(form, bounds)) form->SetPosition(poDesigned);
    }
  }
  if (FOrigCreateHandler) FOrigCreateHandler(Sender);
}

void TVxFormState::FormShow(TObject* Sender) {
  RestoreState();
  // The bounds are applied before the form's own OnShow runs, so that handler sees the restored
  // place.
  if (FOrigShowHandler) FOrigShowHandler(Sender);
}

void TVxFormState::FormClose(TObject* Sender, TCloseAction& Action) {
  SaveState();
  if (FOrigCloseHandler) FOrigCloseHandler(Sender, Action);
}

// rcNormalPosition holds the restored bounds even while the form is maximized, so un-maximizing
// after a restart returns to them. "Saved" is written last, after every bound of this call was
// written. Write failures are shown, not raised. OnSaveState fires whenever enabled, even without
// a store or form.
void TVxFormState::SaveState() {
  if (!FEnabled) return;
  TCustomForm* form = OwnerForm();
  if (!FRegIniFile) {
    ShowError(ENoRegIniFile("Cannot save Form State--No TVxRegIniFile component specified"));
  } else if (form) {
    TWindowPlacement placement;
    const HWND handle = form->Handle();
    GetWindowPlacement(handle, placement);
    const TRect& normal = placement.rcNormalPosition;
    const std::string section = StateSection();
    try {
      FRegIniFile->WriteBool(section, "Maximized", IsZoomed(handle));
      FRegIniFile->WriteInteger(section, "Left", normal.Left);
      FRegIniFile->WriteInteger(section, "Top", normal.Top);
      // A fixed-size form keeps its designed size, so only its place is stored.
      if (SizeableBorder(form)) {
        FRegIniFile->WriteInteger(section, "Right", normal.Right);
        FRegIniFile->WriteInteger(section, "Bottom", normal.Bottom);
      }
      FRegIniFile->WriteBool(section, "Saved", true);
    } catch (const EIniFileException& e) {
      ShowError(e);
    } catch (const ERegistryException& e) {
      ShowError(e);
    }
  }
  if (OnSaveState) OnSaveState(this);
}

// Bounds are applied only when ReadSavedBounds accepts them, but "Maximized" is read and applied
// either way.
void TVxFormState::RestoreState() {
  if (!FEnabled) return;
  TCustomForm* form = OwnerForm();
  if (!FRegIniFile) {
    ShowError(ENoRegIniFile("Cannot restore Form State--No TVxRegIniFile component specified"));
  } else if (form) {
    const std::string section = StateSection();
    TRect saved;
    if (ReadSavedBounds(form, saved)) {
      const HWND handle = form->Handle();
      TWindowPlacement placement;
      GetWindowPlacement(handle, placement);
      TRect normal = saved;
      const TPoint topLeft{saved.Left, saved.Top};
      // Example: saved (-2000, 100, -1200, 700) with no monitor at (-2000, 100) and the primary
      // monitor at (0, 0) becomes (0, 0, 800, 600), keeping the saved size.
      if (!MonitorFromPoint(topLeft, MONITOR_DEFAULTTONULL)) {
        // Saved on a monitor that is gone: to the primary monitor's corner.
        TMonitorInfo info;
        TPoint origin{0, 0};
        if (GetMonitorInfo(MonitorFromPoint(topLeft, MONITOR_DEFAULTTOPRIMARY), info))
          origin = {info.rcMonitor.Left, info.rcMonitor.Top};
        normal = {origin.X, origin.Y, origin.X + saved.Width(), origin.Y + saved.Height()};
      }
      placement.rcNormalPosition = normal;
      // A form that is about to be shown gets its place without being shown
      // early; showing it is the form's own business.
      if (!IsWindowVisible(handle)) placement.showCmd = SW_HIDE;
      SetWindowPlacement(handle, placement);
    }
    if (FRegIniFile->ReadBool(section, "Maximized", false)) form->SetWindowState(wsMaximized);
  }
  if (OnRestoreState) OnRestoreState(this);
}

// Each missing value defaults to the form's current bounds, so an empty section yields the form's
// own place. Example: Left 2147483000 and Width 1000 give r = 2147484000 in 64 bits. For a
// sizeable form that default is clamped to INT32_MAX before being passed as an int; either way
// PlausibleBounds rejects the result instead of letting it wrap.
bool TVxFormState::ReadSavedBounds(const TCustomForm* Form, TRect& Bounds) const {
  const std::string section = StateSection();
  // In 64 bits: a damaged file may hold values whose sums overflow an int.
  const int64_t l = FRegIniFile->ReadInteger(section, "Left", Form->Left());
  const int64_t t = FRegIniFile->ReadInteger(section, "Top", Form->Top());
  int64_t r = l + Form->Width();
  int64_t b = t + Form->Height();
  if (SizeableBorder(Form)) {
    r = FRegIniFile->ReadInteger(section, "Right", static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX)));
    b = FRegIniFile->ReadInteger(section, "Bottom", static_cast<int>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX)));
  }
  if (!PlausibleBounds(l, t, r, b)) return false;
  Bounds = {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
  return true;
}

// Built once on first use, on top of TComponent's properties; the RegIniFile entry goes through
// SetRegIniFile so the free notification is kept.
const TPropertyTable& TVxFormState::ClassProperties() {
  static const TPropertyTable Table =
      TPropertyTable(TComponent::ClassProperties())
          .Bool("Enabled", &TVxFormState::Enabled, &TVxFormState::SetEnabled)
          .Str("Section", &TVxFormState::Section, &TVxFormState::SetSection)
          .Object("RegIniFile", "TVxRegIniFile", &TVxFormState::RegIniFile,
                  &TVxFormState::SetRegIniFile);
  return Table;
}

const TPropertyTable& TVxFormState::PublishedProperties() const { return ClassProperties(); }

// Window icons of forms and of the application. A form shows its own icon,
// or the application's while its own is empty; either reaches the form's
// window through SetWindowIcon (host/wm/winapi.h), which hands it on to the
// native window whenever that exists. Both icons are made on first use and
// watched through their OnChange, so loading a picture into Icon() shows at
// once, as setting a copy with SetIcon does.
#include <functional>
#include <memory>
#include <span>

#include "host/ui/forms.h"
#include "host/ui/pictures.h"

void TIconFree::operator()(TIcon* Icon) const { delete Icon; }

namespace {

// Colour and alpha of an icon as the window layer takes them (an alpha of
// another size than the picture counts as opaque).
void SetIconOf(HWND Handle, const TIcon* Icon) {
  if (!Icon || Icon->Empty()) {
    SetWindowIcon(Handle, TSurface());
    return;
  }
  const TAlphaImage& image = Icon->Image();
  std::span<const uint8_t> alpha(image.Alpha);
  if (alpha.size() != size_t(image.Width()) * size_t(image.Height())) alpha = {};
  SetWindowIcon(Handle, image.Color, alpha);
}

// The icon in Slot, made on first use with Changed as its change handler.
TIcon* IconIn(std::unique_ptr<TIcon, TIconFree>& Slot, std::function<void()> Changed) {
  if (!Slot) {
    Slot.reset(new TIcon());
    Slot->OnChange = [Changed = std::move(Changed)](TObject*) { Changed(); };
  }
  return Slot.get();
}

// Copies Value into Icon (null clears it); Icon's change handler shows it.
void AssignIcon(TIcon* Icon, const TIcon* Value) {
  if (Value == Icon) return;
  if (Value)
    Icon->Assign(Value);
  else
    Icon->SetImage(TAlphaImage());
}

}  // namespace

// [SECTION] TCustomForm

TIcon* TCustomForm::Icon() const {
  auto* self = const_cast<TCustomForm*>(this);
  return IconIn(FIcon, [self] { self->UpdateWindowIcon(); });
}

void TCustomForm::SetIcon(const TIcon* Value) { AssignIcon(Icon(), Value); }

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateWindowIcon();
  RestoreOwnedForms();
}

void TCustomForm::UpdateWindowIcon() {
  if (!HandleAllocated()) return;
  const TIcon* icon = FIcon && !FIcon->Empty() ? FIcon.get() : nullptr;
  if (!icon && Application) icon = Application->Icon();
  SetIconOf(FHandle, icon);
}

// [SECTION] TApplication

TIcon* TApplication::Icon() const {
  auto* self = const_cast<TApplication*>(this);
  return IconIn(FIcon, [self] { self->IconChanged(); });
}

void TApplication::SetIcon(const TIcon* Value) { AssignIcon(Icon(), Value); }

void TApplication::IconChanged() {
  if (!Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (!form->FIcon || form->FIcon->Empty()) form->UpdateWindowIcon();
  }
}

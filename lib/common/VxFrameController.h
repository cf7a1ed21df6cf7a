// The frame controller: one set of framing values (colours for the normal,
// focused, disabled and read-only states, frame colour, style, sides and
// hot tracking, flat buttons, framing preference) pushed into every control
// linked to it, and kept in the settings store on request.
//
// [SECTION] The control side
// [SECTION] TVxFrameController
//
// A control takes part by publishing a FrameController property whose
// setter calls VxLinkFrameController (and whose Notification clears it when
// the controller goes away, and whose destructor unlinks it). The controller
// then sets the control's published properties of the same names (Color,
// FocusColor, DisabledColor, ReadOnlyColor, ReadOnlyColorOnFocus,
// ParentColor, FlatButtonColor, FlatButtons, FrameColor, FrameHotColor,
// FrameHotTrack, FrameHotStyle, FrameSides, FrameStyle, FrameVisible,
// FramingPreference), each only when the control publishes it and, when the
// control publishes FrameControllerNotifications, only when that set holds
// the property. A control that implements IVxCustomFramingNotification is
// called instead and reads the controller's values itself.
#pragma once

#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/typinfo.h"
#include "host/gfx/colors.h"
#include "lib/common/VxCommon.h"

class TControl;  // host/ui/controls.h

// [SECTION] The control side

// The properties a control accepts from its controller; bit n stands for
// the TVxFrameControllerProperty n (fcpColor .. fcpFramingPreference).
using TVxFrameControllerNotifications = TSet<TVxFrameControllerProperty>;
constexpr TVxFrameControllerNotifications AllFrameControllerNotifications =
    TVxFrameControllerNotifications::FromMask(0xFFFF);

// Implemented by controls that map the controller's values onto properties
// of their own: called once for every change, whatever changed.
class IVxCustomFramingNotification {
public:
  virtual ~IVxCustomFramingNotification() = default;
  virtual void CustomFramingChanged() = 0;
};

// Value names for publishing the framing properties (run-time property
// access by name, host/core/typinfo.h).
const TEnumNames& VxFrameStyleNames();             // fsNone .. fsFlatRounded
const TEnumNames& VxSideNames();                   // sdLeft .. sdBottom
const TEnumNames& VxFramingPreferenceNames();      // fpCustomFraming, fpXPThemes
const TEnumNames& VxFrameControllerPropertyNames();  // fcpColor .. fcpAll

// [SECTION] TVxFrameController

class TVxFrameController;

// The FrameController setter of a control: unlinks Control from the
// controller in Field, stores Value there and, when Value is not null,
// links Control to it and asks for a free notification (so that the
// control can clear Field in its Notification when the controller goes).
void VxLinkFrameController(TControl* Control, TVxFrameController*& Field, TVxFrameController* Value);

class TVxFrameController : public TComponent {
public:
  explicit TVxFrameController(TComponent* AOwner);
  ~TVxFrameController() override;
  std::string ClassName() const override { return "TVxFrameController"; }

  // From another frame controller: every value at once, then one push of
  // everything to the linked controls. Anything else goes to the host.
  void Assign(const TPersistent* Source) override;

  // Links a control (once) and pushes every property to it at once.
  void AddControl(TControl* Control);
  void RemoveControl(TControl* Control);
  // The linked controls in link order.
  const std::vector<TControl*>& Controls() const { return FFrameList; }

  // Pushing waits while updates are open; the outermost EndUpdate pushes
  // everything to every control.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  // Pushes every property to every linked control.
  void UpdateControls();
  // Nothing while an update is open; else PushToControl for each control.
  virtual void PushToAllControls(TVxFrameControllerProperty Prop);
  virtual void PushToControl(TControl* Control, TVxFrameControllerProperty Prop);

  // The settings store: Load reads every value of the section (defaults for
  // what is missing) and pushes everything once; Save writes them. Both
  // raise ENoRegIniFile without a RegIniFile.
  void Load(const std::string& Section);
  void Save(const std::string& Section);

  // ---- Properties. Each setter pushes its property to the linked
  // controls when the value changes.
  TColor Color() const { return FColor; }
  // A FocusColor equal to the old Color follows it; ParentColor becomes
  // False. Only Color is pushed.
  virtual void SetColor(TColor Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  virtual void SetReadOnlyColor(TColor Value);
  bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
  virtual void SetReadOnlyColorOnFocus(bool Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  virtual void SetFlatButtonColor(TColor Value);
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor Value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  // Turning hot tracking on also makes the frame visible and (except while
  // loading) draws it on all four sides.
  virtual void SetFrameHotTrack(bool Value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  bool ParentColor() const { return FParentColor; }
  // Pushes ParentColor, and Color after it when turned off.
  virtual void SetParentColor(bool Value);
  TVxRegIniFile* RegIniFile() const { return FRegIniFile; }
  virtual void SetRegIniFile(TVxRegIniFile* Value);

  static const TPropertyTable& ClassProperties();
  const TPropertyTable& PublishedProperties() const override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Sets one property of a control from this controller's value, when the
  // control publishes a writable property of that name and kind.
  void SetControlProperty(TControl* Control, TVxFrameControllerProperty Prop);

  std::vector<TControl*> FFrameList;
  int FUpdateCount = 0;
  TColor FColor = clWindow;
  TColor FDisabledColor = clBtnFace;
  TColor FReadOnlyColor = clInfoBk;
  bool FReadOnlyColorOnFocus = false;
  TColor FFlatButtonColor = clBtnFace;
  bool FFlatButtons = true;
  TColor FFocusColor = clWindow;
  TColor FFrameColor = clBtnShadow;
  TColor FFrameHotColor = clBtnShadow;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  bool FFrameHotTrack = false;
  TSides FFrameSides = AllSides;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  bool FParentColor = false;
  TVxRegIniFile* FRegIniFile = nullptr;
};

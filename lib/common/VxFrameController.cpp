// The frame controller and the control side of its push protocol.
#include "lib/common/VxFrameController.h"

#include <algorithm>

#include "host/ui/controls.h"

namespace {

// The published property name of each TVxFrameControllerProperty.
const char* const PropertyNames[fcpAll] = {
    "Color",         "FocusColor",         "DisabledColor", "ReadOnlyColor",
    "ReadOnlyColorOnFocus", "ParentColor",  "FlatButtonColor", "FlatButtons",
    "FrameColor",    "FrameHotColor",      "FrameHotTrack", "FrameHotStyle",
    "FrameSides",    "FrameStyle",         "FrameVisible",  "FramingPreference",
};

// The order in which fcpAll sets the properties: ParentColor first, so that
// a control that follows its parent's colour is not turned away from it by
// the Color that comes next (which is skipped then anyway).
const TVxFrameControllerProperty PushAllOrder[] = {
    fcpParentColor,  fcpColor,           fcpDisabledColor, fcpReadOnlyColor,
    fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons,
    fcpFrameColor,   fcpFrameHotColor,   fcpFrameHotTrack, fcpFrameHotStyle,
    fcpFrameSides,   fcpFrameStyle,      fcpFrameVisible,  fcpFramingPreference,
};

// Every property except FrameSides is looked up under these kinds and written as an ordinal; a
// property of the same name but another kind is left alone.
constexpr TTypeKinds OrdinalKinds{tkInteger, tkChar, tkEnumeration, tkInt64};

// The four sides as stored keys, in the order they are read and written.
const char* const SideKeys[4] = {"FrameSides_Left", "FrameSides_Top", "FrameSides_Right",
                                 "FrameSides_Bottom"};

// A stored style is kept only when it lies in fsNone..fsFlatBold, the published range; any other
// number, fsFlatRounded included, gives Default.
TFrameStyle FrameStyleOrDefault(int32_t Value, TFrameStyle Default) {
  return Value >= fsNone && Value <= fsFlatBold ? static_cast<TFrameStyle>(Value) : Default;
}

}  // namespace

// [SECTION] The control side

const TEnumNames& VxFrameStyleNames() {
  static const TEnumNames names{
      "TFrameStyle",
      {"fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised",
       "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded"}};
  return names;
}

const TEnumNames& VxSideNames() {
  static const TEnumNames names{"TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}};
  return names;
}

const TEnumNames& VxFramingPreferenceNames() {
  static const TEnumNames names{"TFramingPreference", {"fpCustomFraming", "fpXPThemes"}};
  return names;
}

// The last name, fcpAll, means every property in a push and has no bit in the notifications mask.
const TEnumNames& VxFrameControllerPropertyNames() {
  static const TEnumNames names{
      "TVxFrameControllerProperty",
      {"fcpColor", "fcpFocusColor", "fcpDisabledColor", "fcpReadOnlyColor",
       "fcpReadOnlyColorOnFocus", "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons",
       "fcpFrameColor", "fcpFrameHotColor", "fcpFrameHotTrack", "fcpFrameHotStyle",
       "fcpFrameSides", "fcpFrameStyle", "fcpFrameVisible", "fcpFramingPreference", "fcpAll"}};
  return names;
}

// Setting the same controller again returns early, so nothing is unlinked or pushed again.
// Otherwise the old controller forgets Control first; the new one then lists it and pushes every
// property into it through AddControl. Passing null only unlinks.
void VxLinkFrameController(TControl* Control, TVxFrameController*& Field, TVxFrameController* Value) {
  if (Field == Value) return;
  if (Field) Field->RemoveControl(Control);
  Field = Value;
  if (Value) {
    Value->AddControl(Control);
    // Control is told when this controller is removed, so the control can clear Field.
    Value->FreeNotification(Control);
  }
}

// [SECTION] TVxFrameController

TVxFrameController::TVxFrameController(TComponent* AOwner) : TComponent(AOwner) {}

TVxFrameController::~TVxFrameController() {
  // The linked controls hear of this through their free notification.
  FFrameList.clear();
}

// The sixteen framing fields are copied directly, bypassing the setters, so SetColor's FocusColor
// following and SetFrameHotTrack's side changes don't run; RegIniFile and the linked controls are
// not copied.
void TVxFrameController::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TVxFrameController*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  // The open update holds back pushes during the copies; EndUpdate then pushes everything once,
  // unless an outer update is still open.
  BeginUpdate();
  FColor = src->FColor;
  FDisabledColor = src->FDisabledColor;
  FReadOnlyColor = src->FReadOnlyColor;
  FReadOnlyColorOnFocus = src->FReadOnlyColorOnFocus;
  FFlatButtonColor = src->FFlatButtonColor;
  FFlatButtons = src->FFlatButtons;
  FFocusColor = src->FFocusColor;
  FFrameColor = src->FFrameColor;
  FFrameHotColor = src->FFrameHotColor;
  FFrameHotStyle = src->FFrameHotStyle;
  FFrameHotTrack = src->FFrameHotTrack;
  FFrameSides = src->FFrameSides;
  FFrameStyle = src->FFrameStyle;
  FFrameVisible = src->FFrameVisible;
  FFramingPreference = src->FFramingPreference;
  FParentColor = src->FParentColor;
  EndUpdate();
}

// A control is listed at most once. Its push bypasses PushToAllControls, so a new control gets the
// values even while an update is open.
void TVxFrameController::AddControl(TControl* Control) {
  if (!Control) return;
  if (std::find(FFrameList.begin(), FFrameList.end(), Control) != FFrameList.end()) return;
  FFrameList.push_back(Control);
  PushToControl(Control, fcpAll);
}

// A control that is not listed is ignored; when the last one leaves, the list also releases its
// storage.
void TVxFrameController::RemoveControl(TControl* Control) {
  auto it = std::find(FFrameList.begin(), FFrameList.end(), Control);
  if (it != FFrameList.end()) FFrameList.erase(it);
  if (FFrameList.empty()) FFrameList.shrink_to_fit();
}

// Begin, Begin, End leaves the count at 1 and pushes nothing; the second End reaches 0 and pushes.
// An unmatched EndUpdate takes the count to -1, which is reset to 0, and it pushes too.
void TVxFrameController::EndUpdate() {
  --FUpdateCount;
  if (FUpdateCount <= 0) {
    FUpdateCount = 0;
    UpdateControls();
  }
}

void TVxFrameController::UpdateControls() { PushToAllControls(fcpAll); }

// A change made while an update is open is not kept on its own; it reaches the controls in the
// full push of the outermost EndUpdate.
void TVxFrameController::PushToAllControls(TVxFrameControllerProperty Prop) {
  if (FUpdateCount > 0 || FFrameList.empty()) return;
  // Over a copy: a control may leave the list while it takes a value (or
  // free another one), which would shift the list under an index. A control
  // that left before its turn is skipped, so a freed one is never touched.
  const std::vector<TControl*> controls = FFrameList;
  for (TControl* control : controls)
    if (std::find(FFrameList.begin(), FFrameList.end(), control) != FFrameList.end())
      PushToControl(control, Prop);
}

// A published FrameControllerNotifications set is read as its mask, with bit n for property n: a
// set holding only fcpColor, the first, gives 1 and lets only Color through.
void TVxFrameController::PushToControl(TControl* Control, TVxFrameControllerProperty Prop) {
  if (!Control) return;
  // What the control accepts: all of it unless it publishes a choice.
  uint64_t flags = 0xFFFF;
  if (PPropInfo notifications = GetPropInfo(Control, "FrameControllerNotifications", TTypeKinds{tkSet}))
    flags = static_cast<uint64_t>(GetOrdProp(Control, notifications)) & 0xFFFF;
  // A custom-framing control is called for every push, whatever Prop and its notifications set
  // hold, and has no property written by the controller.
  if (auto* custom = dynamic_cast<IVxCustomFramingNotification*>(Control)) {
    custom->CustomFramingChanged();
    return;
  }
  auto accepts = [&](TVxFrameControllerProperty p) { return (flags & (uint64_t(1) << p)) != 0; };
  // With ParentColor true, a control gets ParentColor true and no Color, so it keeps its parent's
  // colour; otherwise ParentColor false comes first and Color after it.
  if (Prop == fcpAll) {
    for (TVxFrameControllerProperty p : PushAllOrder) {
      if (p == fcpColor && FParentColor) continue;
      if (accepts(p)) SetControlProperty(Control, p);
    }
  } else if (Prop >= fcpColor && Prop < fcpAll && accepts(Prop)) {
    // A single property must be one of the sixteen, not fcpAll.
    SetControlProperty(Control, Prop);
  }
}

// Prop indexes PropertyNames, so it must be below fcpAll, which both callers ensure. A target that
// is missing or read-only is skipped without error.
void TVxFrameController::SetControlProperty(TControl* Control, TVxFrameControllerProperty Prop) {

  const char* name = PropertyNames[Prop];
  if (Prop == fcpFrameSides) {
    PPropInfo target = GetPropInfo(Control, name, TTypeKinds{tkSet});
    if (!target || !target->IsWritable()) return;
    PPropInfo own = ClassProperties().Find(name);
    // The sides are passed as text: this class's FrameSides entry turns the mask into element
    // names, which SetSetProp reads against the control's set type, so the two types need only
    // share names.
    SetSetProp(Control, target, SetToString(own, FFrameSides.Mask()));
    return;
  }
  PPropInfo target = GetPropInfo(Control, name, OrdinalKinds);
  if (!target || !target->IsWritable()) return;
  int64_t value = 0;
  // Booleans and enumerations widen to ordinals; fcpFrameSides was handled above, and any other
  // value returns without writing.
  switch (Prop) {
    case fcpColor: value = FColor; break;
    case fcpFocusColor: value = FFocusColor; break;
    case fcpDisabledColor: value = FDisabledColor; break;
    case fcpReadOnlyColor: value = FReadOnlyColor; break;
    case fcpReadOnlyColorOnFocus: value = FReadOnlyColorOnFocus; break;
    case fcpParentColor: value = FParentColor; break;
    case fcpFlatButtonColor: value = FFlatButtonColor; break;
    case fcpFlatButtons: value = FFlatButtons; break;
    case fcpFrameColor: value = FFrameColor; break;
    case fcpFrameHotColor: value = FFrameHotColor; break;
    case fcpFrameHotTrack: value = FFrameHotTrack; break;
    case fcpFrameHotStyle: value = FFrameHotStyle; break;
    case fcpFrameStyle: value = FFrameStyle; break;
    case fcpFrameVisible: value = FFrameVisible; break;
    case fcpFramingPreference: value = FFramingPreference; break;
    default: return;
  }
  SetOrdProp(Control, target, value);
}

// After streaming, every linked control gets the final values in one push; controls linked during
// loading got only what had been read when AddControl ran.
void TVxFrameController::Loaded() {
  TComponent::Loaded();
  UpdateControls();
}

void TVxFrameController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A freed settings store is forgotten, so Load and Save raise ENoRegIniFile instead of using it.
  if (AComponent == FRegIniFile) FRegIniFile = nullptr;
  // A linked control that goes without unlinking itself leaves the list.
  auto it = std::find_if(FFrameList.begin(), FFrameList.end(),
                         [&](TControl* c) { return static_cast<TComponent*>(c) == AComponent; });
  if (it != FFrameList.end()) FFrameList.erase(it);
}

// ---- Settings

void TVxFrameController::Load(const std::string& Section) {
  // The check comes before BeginUpdate, so a missing store leaves the update count untouched.
  if (!FRegIniFile)
    throw ENoRegIniFile("Cannot load Custom Framing settings--No TVxRegIniFile component specified");
  TVxRegIniFile& ini = *FRegIniFile;
  // The update keeps the reads from pushing one at a time. Fields are written directly, so the
  // setters' links (FocusColor following Color, hot tracking forcing a visible frame) don't apply.
  // If a read throws, the catch closes the update and rethrows: the values read so far stay and
  // are pushed, and the rest keep their old values.
  BeginUpdate();
  try {
    FColor = ini.ReadInteger(Section, "Color", clWindow);
    FFlatButtonColor = ini.ReadInteger(Section, "FlatButtonColor", clBtnFace);
    FFlatButtons = ini.ReadBool(Section, "FlatButtons", true);
    FDisabledColor = ini.ReadInteger(Section, "DisabledColor", clWindow);
    FReadOnlyColor = ini.ReadInteger(Section, "ReadOnlyColor", clInfoBk);
    FReadOnlyColorOnFocus = ini.ReadBool(Section, "ReadOnlyColorOnFocus", false);
    FFocusColor = ini.ReadInteger(Section, "FocusColor", clWindow);
    FFrameColor = ini.ReadInteger(Section, "FrameColor", clBtnShadow);
    FFrameHotColor = ini.ReadInteger(Section, "FrameHotColor", clBtnShadow);
    // A stored style outside the enumeration (a damaged file) reads as the default.
    FFrameHotStyle = FrameStyleOrDefault(ini.ReadInteger(Section, "FrameHotStyle", fsFlatBold), fsFlatBold);
    FFrameHotTrack = ini.ReadBool(Section, "FrameHotTrack", false);
    // Each side has its own boolean key defaulting to true, so a section without side keys gives
    // all four sides.
    TSides sides;
    for (int s = sdLeft; s <= sdBottom; ++s)
      if (ini.ReadBool(Section, SideKeys[s], true)) sides.Include(static_cast<TSide>(s));
    FFrameSides = sides;
    FFrameStyle = FrameStyleOrDefault(ini.ReadInteger(Section, "FrameStyle", fsFlat), fsFlat);
    FFrameVisible = ini.ReadBool(Section, "FrameVisible", false);
    // Any stored number other than fpCustomFraming reads as fpXPThemes.
    const int32_t preference = ini.ReadInteger(Section, "FramingPreference", fpXPThemes);
    FFramingPreference = preference == fpCustomFraming ? fpCustomFraming : fpXPThemes;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Writes the keys that Load reads: styles and preference as integers, sides as four booleans. A
// failing write leaves the keys before it already written.
void TVxFrameController::Save(const std::string& Section) {
  if (!FRegIniFile)
    throw ENoRegIniFile("Cannot save Custom Framing settings--No TVxRegIniFile component specified");
  TVxRegIniFile& ini = *FRegIniFile;
  ini.WriteInteger(Section, "Color", FColor);
  ini.WriteInteger(Section, "FlatButtonColor", FFlatButtonColor);
  ini.WriteBool(Section, "FlatButtons", FFlatButtons);
  ini.WriteInteger(Section, "DisabledColor", FDisabledColor);
  ini.WriteInteger(Section, "ReadOnlyColor", FReadOnlyColor);
  ini.WriteBool(Section, "ReadOnlyColorOnFocus", FReadOnlyColorOnFocus);
  ini.WriteInteger(Section, "FocusColor", FFocusColor);
  ini.WriteInteger(Section, "FrameColor", FFrameColor);
  ini.WriteInteger(Section, "FrameHotColor", FFrameHotColor);
  ini.WriteInteger(Section, "FrameHotStyle", FFrameHotStyle);
  ini.WriteBool(Section, "FrameHotTrack", FFrameHotTrack);
  for (int s = sdLeft; s <= sdBottom; ++s)
    ini.WriteBool(Section, SideKeys[s], FFrameSides.Contains(static_cast<TSide>(s)));
  ini.WriteInteger(Section, "FrameStyle", FFrameStyle);
  ini.WriteBool(Section, "FrameVisible", FFrameVisible);
  ini.WriteInteger(Section, "FramingPreference", FFramingPreference);
}

// ---- Property setters

void TVxFrameController::SetColor(TColor Value) {
  if (Value == FColor) return;
  // With Color and FocusColor both clWindow, SetColor(clYellow) makes both clYellow; with
  // FocusColor clAqua, FocusColor stays clAqua.
  if (FColor == FFocusColor) FFocusColor = Value;
  FParentColor = false;
  FColor = Value;
  PushToAllControls(fcpColor);
}

void TVxFrameController::SetDisabledColor(TColor Value) {
  if (Value == FDisabledColor) return;
  FDisabledColor = Value;
  PushToAllControls(fcpDisabledColor);
}

void TVxFrameController::SetReadOnlyColor(TColor Value) {
  if (Value == FReadOnlyColor) return;
  FReadOnlyColor = Value;
  PushToAllControls(fcpReadOnlyColor);
}

void TVxFrameController::SetReadOnlyColorOnFocus(bool Value) {
  if (Value == FReadOnlyColorOnFocus) return;
  FReadOnlyColorOnFocus = Value;
  PushToAllControls(fcpReadOnlyColorOnFocus);
}

void TVxFrameController::SetFlatButtonColor(TColor Value) {
  if (Value == FFlatButtonColor) return;
  FFlatButtonColor = Value;
  PushToAllControls(fcpFlatButtonColor);
}

void TVxFrameController::SetFlatButtons(bool Value) {
  if (Value == FFlatButtons) return;
  FFlatButtons = Value;
  PushToAllControls(fcpFlatButtons);
}

void TVxFrameController::SetFocusColor(TColor Value) {
  if (Value == FFocusColor) return;
  FFocusColor = Value;
  PushToAllControls(fcpFocusColor);
}

void TVxFrameController::SetFrameColor(TColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  PushToAllControls(fcpFrameColor);
}

void TVxFrameController::SetFrameHotColor(TColor Value) {
  if (Value == FFrameHotColor) return;
  FFrameHotColor = Value;
  PushToAllControls(fcpFrameHotColor);
}

void TVxFrameController::SetFrameHotStyle(TFrameStyle Value) {
  if (Value == FFrameHotStyle) return;
  FFrameHotStyle = Value;
  PushToAllControls(fcpFrameHotStyle);
}

// SetFrameVisible pushes FrameVisible when it changes, but FrameSides is set directly and reaches
// the controls only in a later full push. While loading, the sides stay as streamed, so a
// FrameSides read before FrameHotTrack is not overwritten. Turning hot tracking off changes
// nothing else.
void TVxFrameController::SetFrameHotTrack(bool Value) {
  if (Value == FFrameHotTrack) return;
  FFrameHotTrack = Value;
  if (Value) {
    SetFrameVisible(true);
    if (!ComponentState().Contains(csLoading)) FFrameSides = AllSides;
  }
  PushToAllControls(fcpFrameHotTrack);
}

void TVxFrameController::SetFrameSides(TSides Value) {
  if (Value == FFrameSides) return;
  FFrameSides = Value;
  PushToAllControls(fcpFrameSides);
}

void TVxFrameController::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  PushToAllControls(fcpFrameStyle);
}

void TVxFrameController::SetFrameVisible(bool Value) {
  if (Value == FFrameVisible) return;
  FFrameVisible = Value;
  PushToAllControls(fcpFrameVisible);
}

void TVxFrameController::SetFramingPreference(TFramingPreference Value) {
  if (Value == FFramingPreference) return;
  FFramingPreference = Value;
  PushToAllControls(fcpFramingPreference);
}

void TVxFrameController::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  PushToAllControls(fcpParentColor);
  // The controls then take the controller's Color instead of their parent's.
  if (!Value) PushToAllControls(fcpColor);
}

// The free notification moves from the old store to the new one, so Notification clears
// FRegIniFile when the store in use is freed.
void TVxFrameController::SetRegIniFile(TVxRegIniFile* Value) {
  if (Value == FRegIniFile) return;
  if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
  FRegIniFile = Value;
  if (Value) Value->FreeNotification(this);
}

const TPropertyTable& TVxFrameController::ClassProperties() {
  using C = TVxFrameController;
  // Built once from the style names without the last, fsFlatRounded, so both style properties
  // publish the range Load accepts.
  static const TEnumNames frameStyles{
      "TFrameStyle",
      std::vector<std::string>(VxFrameStyleNames().Names.begin(), VxFrameStyleNames().Names.end() - 1)};
  // The FrameSides entry here is also what SetControlProperty uses to turn FFrameSides into text.
  static const TPropertyTable Table =
      TPropertyTable(TComponent::ClassProperties())
          .Int("Color", &C::Color, &C::SetColor, "TColor")
          .Int("DisabledColor", &C::DisabledColor, &C::SetDisabledColor, "TColor")
          .Int("ReadOnlyColor", &C::ReadOnlyColor, &C::SetReadOnlyColor, "TColor")
          .Bool("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
          .Int("FlatButtonColor", &C::FlatButtonColor, &C::SetFlatButtonColor, "TColor")
          .Bool("FlatButtons", &C::FlatButtons, &C::SetFlatButtons)
          .Int("FocusColor", &C::FocusColor, &C::SetFocusColor, "TColor")
          .Int("FrameColor", &C::FrameColor, &C::SetFrameColor, "TColor")
          .Int("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor, "TColor")
          .Enum("FrameHotStyle", frameStyles, &C::FrameHotStyle, &C::SetFrameHotStyle)
          .Bool("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
          .Set("FrameSides", "TSides", VxSideNames(), &C::FrameSides, &C::SetFrameSides)
          .Enum("FrameStyle", frameStyles, &C::FrameStyle, &C::SetFrameStyle)
          .Bool("FrameVisible", &C::FrameVisible, &C::SetFrameVisible)
          .Enum("FramingPreference", VxFramingPreferenceNames(), &C::FramingPreference,
                &C::SetFramingPreference)
          .Bool("ParentColor", &C::ParentColor, &C::SetParentColor)
          .Object("RegIniFile", "TVxRegIniFile", &C::RegIniFile, &C::SetRegIniFile);
  return Table;
}

const TPropertyTable& TVxFrameController::PublishedProperties() const { return ClassProperties(); }

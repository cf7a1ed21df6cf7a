// The frame controller: what it pushes to linked controls and when, the
// notification flags and the custom notification, updates, Assign, and its
// settings in both kinds of storage.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/typinfo.h"
#include "host/ui/controls.h"
#include "lib/common/VxFrameController.h"
#include "vxsettings_fixture.h"

namespace {

using Log = std::vector<std::string>;

// A control publishing every framing property; it records the name of each
// property set on it, in order.
class TFramedControl : public TGraphicControl {
public:
  explicit TFramedControl(TComponent* AOwner) : TGraphicControl(AOwner) {}
  // Links the control to nothing, so a linked controller drops it from its list; the test deleting
  // a linked control relies on the list being empty afterwards.
  ~TFramedControl() override { VxLinkFrameController(this, FController, nullptr); }
  std::string ClassName() const override { return "TFramedControl"; }

  // The names of the framing setters called on this control, in call order. Tests clear it after
  // linking so that it shows only later pushes.
  Log Sets;

  TVxFrameController* FrameController() const { return FController; }
  // Linking goes through VxLinkFrameController, which updates FController and the controller's
  // list together. Linking a controller pushes every property once.
  void SetFrameController(TVxFrameController* Value) { VxLinkFrameController(this, FController, Value); }

  // Color and ParentColor come from the base class, so these wrappers record the name and then
  // call the inherited setter; the property table registers them in place of the plain setters.
  void LogColor(TColor v) { Sets.push_back("Color"); SetColor(v); }
  void LogParentColor(bool v) { Sets.push_back("ParentColor"); SetParentColor(v); }

// Each use makes a getter, a setter that logs the property name, and a field. Most initial values
// (clRed, fsNone, an empty side set) differ from the controller's defaults, so a push shows up as
// a changed value.
#define VX_FRAMED_PROP(Type, Name, Init)                          \
  Type Name() const { return F##Name; }                          \
  void Set##Name(Type v) { Sets.push_back(#Name); F##Name = v; } \
  Type F##Name = Init;
  VX_FRAMED_PROP(TColor, FocusColor, clRed)
  VX_FRAMED_PROP(TColor, DisabledColor, clRed)
  VX_FRAMED_PROP(TColor, ReadOnlyColor, clRed)
  VX_FRAMED_PROP(bool, ReadOnlyColorOnFocus, true)
  VX_FRAMED_PROP(TColor, FlatButtonColor, clRed)
  VX_FRAMED_PROP(bool, FlatButtons, false)
  VX_FRAMED_PROP(TColor, FrameColor, clRed)
  VX_FRAMED_PROP(TColor, FrameHotColor, clRed)
  VX_FRAMED_PROP(bool, FrameHotTrack, true)
  VX_FRAMED_PROP(TFrameStyle, FrameHotStyle, fsNone)
  VX_FRAMED_PROP(TSides, FrameSides, TSides{})
  VX_FRAMED_PROP(TFrameStyle, FrameStyle, fsNone)
  VX_FRAMED_PROP(bool, FrameVisible, true)
  VX_FRAMED_PROP(TFramingPreference, FramingPreference, fpCustomFraming)
#undef VX_FRAMED_PROP

  static const TPropertyTable& ClassProperties() {
    using C = TFramedControl;
    // Extends the base class's table with every framing property, under the names the controller
    // sets by, plus FrameController as an object property.
    static const TPropertyTable Table =
        TPropertyTable(TGraphicControl::ClassProperties())
            .Int("Color", &C::Color, &C::LogColor, "TColor")
            .Bool("ParentColor", &C::ParentColor, &C::LogParentColor)
            .Int("FocusColor", &C::FocusColor, &C::SetFocusColor, "TColor")
            .Int("DisabledColor", &C::DisabledColor, &C::SetDisabledColor, "TColor")
            .Int("ReadOnlyColor", &C::ReadOnlyColor, &C::SetReadOnlyColor, "TColor")
            .Bool("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
            .Int("FlatButtonColor", &C::FlatButtonColor, &C::SetFlatButtonColor, "TColor")
            .Bool("FlatButtons", &C::FlatButtons, &C::SetFlatButtons)
            .Int("FrameColor", &C::FrameColor, &C::SetFrameColor, "TColor")
            .Int("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor, "TColor")
            .Bool("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
            .Enum("FrameHotStyle", VxFrameStyleNames(), &C::FrameHotStyle, &C::SetFrameHotStyle)
            .Set("FrameSides", "TSides", VxSideNames(), &C::FrameSides, &C::SetFrameSides)
            .Enum("FrameStyle", VxFrameStyleNames(), &C::FrameStyle, &C::SetFrameStyle)
            .Bool("FrameVisible", &C::FrameVisible, &C::SetFrameVisible)
            .Enum("FramingPreference", VxFramingPreferenceNames(), &C::FramingPreference,
                  &C::SetFramingPreference)
            .Object("FrameController", "TVxFrameController", &C::FrameController,
                    &C::SetFrameController);
    return Table;
  }
  // The controller finds the setters through this table, so a descendant must override this to
  // expose its own.
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TGraphicControl::Notification(AComponent, Operation);
    // Clears the pointer when the linked controller is destroyed, even when it belongs to another
    // owner, so FrameController() never returns a deleted object.
    if (Operation == opRemove && AComponent == FController) FController = nullptr;
  }

  TVxFrameController* FController = nullptr;
};

// The same control choosing what it accepts.
class TChoosyControl : public TFramedControl {
public:
  explicit TChoosyControl(TComponent* AOwner) : TFramedControl(AOwner) {}
  // Starts with every flag set; tests remove flags to stop the controller pushing those
  // properties.
  TVxFrameControllerNotifications Notifications = AllFrameControllerNotifications;
  TVxFrameControllerNotifications GetNotifications() const { return Notifications; }
  void SetNotifications(TVxFrameControllerNotifications v) { Notifications = v; }

  // Publishes FrameControllerNotifications, which the controller reads to skip the properties this
  // control does not accept.
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable Table =
        TPropertyTable(TFramedControl::ClassProperties())
            .Set("FrameControllerNotifications", "TVxFrameControllerNotifications",
                 VxFrameControllerPropertyNames(), &TChoosyControl::GetNotifications,
                 &TChoosyControl::SetNotifications);
    return Table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }
};

// A control with only some of the properties, one of them read-only and one
// of another kind.
class TPartialControl : public TGraphicControl {
public:
  explicit TPartialControl(TComponent* AOwner) : TGraphicControl(AOwner) {}
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle v) { FFrameStyle = v; }
  // Has only a getter and is registered without a setter, so FrameVisible is read-only here.
  bool FrameVisible() const { return true; }
  std::string FocusColor() const { return FFocusColor; }
  // Registered as a string property; the controller leaves it untouched because it is not a
  // colour.
  void SetFocusColor(const std::string& v) { FFocusColor = v; }
  TFrameStyle FFrameStyle = fsNone;
  std::string FFocusColor = "none";

  static const TPropertyTable& ClassProperties() {
    using C = TPartialControl;
    static const TPropertyTable Table =
        TPropertyTable(TGraphicControl::ClassProperties())
            .Enum("FrameStyle", VxFrameStyleNames(), &C::FrameStyle, &C::SetFrameStyle)
            .Bool("FrameVisible", &C::FrameVisible)
            .Str("FocusColor", &C::FocusColor, &C::SetFocusColor);
    return Table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }
};

// A control that maps the controller's values itself.
class TCustomFramedControl : public TGraphicControl, public IVxCustomFramingNotification {
public:
  explicit TCustomFramedControl(TComponent* AOwner) : TGraphicControl(AOwner) {}
  // Each call counts and empties Sets, so Sets holds only setter calls made after the latest
  // notification.
  void CustomFramingChanged() override {
    ++Calls;
    Sets.clear();
  }
  int Calls = 0;
  Log Sets;
  // It publishes a FrameStyle too, which the controller must leave alone.
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  // Logs its name, so a FrameStyle set by the controller would show in Sets and in the value.
  void SetFrameStyle(TFrameStyle v) { FFrameStyle = v; Sets.push_back("FrameStyle"); }
  TFrameStyle FFrameStyle = fsNone;
  TVxFrameControllerNotifications Notifications;  // accepts nothing, yet is called
  static const TPropertyTable& ClassProperties() {
    using C = TCustomFramedControl;
    static const TPropertyTable Table =
        TPropertyTable(TGraphicControl::ClassProperties())
            .Enum("FrameStyle", VxFrameStyleNames(), &C::FrameStyle, &C::SetFrameStyle)
            .Set("FrameControllerNotifications", "TVxFrameControllerNotifications",
                 VxFrameControllerPropertyNames(), &C::Notifications, &C::Notifications);
    return Table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }
};

// Everything fcpAll sets, in its order.
const Log kAllWithColor = {"ParentColor",   "Color",           "DisabledColor", "ReadOnlyColor",
                           "ReadOnlyColorOnFocus", "FocusColor", "FlatButtonColor", "FlatButtons",
                           "FrameColor",    "FrameHotColor",   "FrameHotTrack", "FrameHotStyle",
                           "FrameSides",    "FrameStyle",      "FrameVisible",  "FramingPreference"};

// Drops "Color", the second entry: this is the push expected when ParentColor is true.
Log AllWithoutColor() {
  Log l = kAllWithColor;
  l.erase(l.begin() + 1);
  return l;
}

class FrameControllerTest : public SettingsSandbox {
protected:
  void TearDown() override {
    // Destroys the controls and the controller that Owner holds; tests that delete the controller
    // first set the pointer to null.
    Owner.DestroyComponents();
    SettingsSandbox::TearDown();
  }

  TComponent Owner{nullptr};
  TVxFrameController* Controller = new TVxFrameController(&Owner);

  // Creates a control owned by Owner, links it to the fixture's controller, and clears the link's
  // push from Sets.
  template <class T>
  T* Linked() {
    auto* c = new T(&Owner);
    c->SetFrameController(Controller);
    c->Sets.clear();
    return c;
  }
};

// [SECTION] Linking

TEST_F(FrameControllerTest, LinkingAppliesEveryPropertyOnce) {
  auto* c = new TFramedControl(&Owner);
  c->SetFrameController(Controller);
  // The first link pushes every property in kAllWithColor order, and the values below are the
  // controller's defaults.
  EXPECT_EQ(c->Sets, kAllWithColor);
  EXPECT_EQ(c->Color(), clWindow);
  EXPECT_FALSE(c->ParentColor());
  EXPECT_EQ(c->FocusColor(), clWindow);
  EXPECT_EQ(c->DisabledColor(), clBtnFace);
  EXPECT_EQ(c->ReadOnlyColor(), clInfoBk);
  EXPECT_FALSE(c->ReadOnlyColorOnFocus());
  EXPECT_EQ(c->FlatButtonColor(), clBtnFace);
  EXPECT_TRUE(c->FlatButtons());
  EXPECT_EQ(c->FrameColor(), clBtnShadow);
  EXPECT_EQ(c->FrameHotColor(), clBtnShadow);
  EXPECT_FALSE(c->FrameHotTrack());
  EXPECT_EQ(c->FrameHotStyle(), fsFlatBold);
  EXPECT_EQ(c->FrameSides(), AllSides);
  EXPECT_EQ(c->FrameStyle(), fsFlat);
  EXPECT_FALSE(c->FrameVisible());
  EXPECT_EQ(c->FramingPreference(), fpXPThemes);

  c->Sets.clear();
  Controller->AddControl(c);  // already linked: nothing happens
  EXPECT_TRUE(c->Sets.empty());
  // The second AddControl added no duplicate entry.
  EXPECT_EQ(Controller->Controls().size(), 1u);
}

TEST_F(FrameControllerTest, ParentColorComesFirstAndKeepsColorOut) {
  Controller->SetParentColor(true);
  auto* c = new TFramedControl(&Owner);
  // Makes the control differ from the controller first, so that the push of ParentColor is
  // visible.
  c->SetParentColor(false);
  c->Sets.clear();
  c->SetFrameController(Controller);
  EXPECT_EQ(c->Sets, AllWithoutColor());
  EXPECT_TRUE(c->ParentColor());
}

TEST_F(FrameControllerTest, UnlinkingAndDestruction) {
  auto* a = Linked<TFramedControl>();
  auto* b = Linked<TFramedControl>();
  // The list keeps link order.
  EXPECT_EQ(Controller->Controls(), (std::vector<TControl*>{a, b}));
  a->SetFrameController(nullptr);
  EXPECT_EQ(Controller->Controls(), (std::vector<TControl*>{b}));
  Controller->SetFrameColor(clLime);
  EXPECT_TRUE(a->Sets.empty());
  delete b;
  EXPECT_TRUE(Controller->Controls().empty());
  Controller->SetFrameColor(clRed);  // nothing left to push to

  // A controller in another owner: the control forgets it when it goes.
  a->SetFrameController(Controller);
  auto* other = new TVxFrameController(nullptr);
  auto* c = new TFramedControl(&Owner);
  // other has no owner, so only the notification to c can clear c's pointer when it is deleted.
  c->SetFrameController(other);
  delete other;
  EXPECT_EQ(c->FrameController(), nullptr);
  delete Controller;
  EXPECT_EQ(a->FrameController(), nullptr);
  // Controller is already deleted here.
  Controller = nullptr;
}

// [SECTION] Push rules
// A control that leaves the controller while it takes a value (as a control
// might that switches to custom framing when told a new frame style).
class TLeavingControl : public TFramedControl {
public:
  explicit TLeavingControl(TComponent* AOwner) : TFramedControl(AOwner) {}
  bool LeaveOnFrameColor = false;
  // Takes the value and then unlinks itself, which removes it from the controller's list while the
  // controller is still iterating over that list.
  void TakeFrameColor(TColor v) {
    SetFrameColor(v);
    if (LeaveOnFrameColor) SetFrameController(nullptr);
  }
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable Table =
        TPropertyTable(TFramedControl::ClassProperties())
            .Int("FrameColor", &TLeavingControl::FrameColor, &TLeavingControl::TakeFrameColor, "TColor");
    return Table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }
};

TEST_F(FrameControllerTest, AControlLeavingDuringAPushDoesNotMakeTheNextOneMissIt) {
  // Each position of the leaving control among three, and both a single
  // property and a push of everything.
  for (int leaving = 0; leaving < 3; ++leaving) {
    for (bool pushAll : {false, true}) {
      SCOPED_TRACE("leaving control at " + std::to_string(leaving) + (pushAll ? ", push all" : ""));
      std::vector<TFramedControl*> controls;
      for (int i = 0; i < 3; ++i) {
        TFramedControl* c = i == leaving ? Linked<TLeavingControl>() : Linked<TFramedControl>();
        controls.push_back(c);
      }
      // Set after Linked, because the link itself pushes FrameColor and the control would
      // otherwise leave during linking.
      static_cast<TLeavingControl*>(controls[leaving])->LeaveOnFrameColor = true;
      if (pushAll)
        Controller->UpdateControls();
      else
        Controller->SetFrameColor(Controller->FrameColor() == clLime ? clTeal : clLime);
      // Each control, including the one after the leaving control, must get the value, so the
      // shrinking list must not make the loop skip an entry.
      for (TFramedControl* c : controls) EXPECT_EQ(c->FrameColor(), Controller->FrameColor());
      EXPECT_EQ(Controller->Controls().size(), 2u);
      for (TFramedControl* c : controls) delete c;
    }
  }
}


TEST_F(FrameControllerTest, EachSetterPushesItsOwnPropertyWhenTheValueChanges) {
  auto* c = Linked<TFramedControl>();
  struct Case {
    std::function<void()> Set;
    Log Expected;
  };
  // Each value differs from the control's current one, except the repeated SetDisabledColor call,
  // which must push nothing.
  const Case cases[] = {
      {[&] { Controller->SetDisabledColor(clGray); }, {"DisabledColor"}},
      {[&] { Controller->SetDisabledColor(clGray); }, {}},  // unchanged
      {[&] { Controller->SetReadOnlyColor(clYellow); }, {"ReadOnlyColor"}},
      {[&] { Controller->SetReadOnlyColorOnFocus(true); }, {"ReadOnlyColorOnFocus"}},
      {[&] { Controller->SetFlatButtonColor(clAqua); }, {"FlatButtonColor"}},
      {[&] { Controller->SetFlatButtons(false); }, {"FlatButtons"}},
      {[&] { Controller->SetFocusColor(clYellow); }, {"FocusColor"}},
      {[&] { Controller->SetFrameColor(clNavy); }, {"FrameColor"}},
      {[&] { Controller->SetFrameHotColor(clMaroon); }, {"FrameHotColor"}},
      {[&] { Controller->SetFrameHotStyle(fsRaised); }, {"FrameHotStyle"}},
      {[&] { Controller->SetFrameSides({sdLeft, sdBottom}); }, {"FrameSides"}},
      {[&] { Controller->SetFrameStyle(fsGroove); }, {"FrameStyle"}},
      {[&] { Controller->SetFrameVisible(true); }, {"FrameVisible"}},
      {[&] { Controller->SetFramingPreference(fpCustomFraming); }, {"FramingPreference"}},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(n++);
    c->Sets.clear();
    k.Set();
    EXPECT_EQ(c->Sets, k.Expected);
  }
  EXPECT_EQ(c->DisabledColor(), clGray);
  EXPECT_EQ(c->FrameHotStyle(), fsRaised);
  EXPECT_EQ(c->FrameSides(), (TSides{sdLeft, sdBottom}));
  EXPECT_EQ(c->FrameStyle(), fsGroove);
  EXPECT_EQ(c->FramingPreference(), fpCustomFraming);
  EXPECT_FALSE(c->FlatButtons());
}

TEST_F(FrameControllerTest, ColorDragsAnEqualFocusColorButPushesOnlyColor) {
  auto* c = Linked<TFramedControl>();
  // ParentColor is set first so that the next step shows that SetColor clears it.
  Controller->SetParentColor(true);
  c->Sets.clear();
  Controller->SetColor(clYellow);
  EXPECT_EQ(Controller->FocusColor(), clYellow);  // it was equal to the old colour
  EXPECT_FALSE(Controller->ParentColor());
  EXPECT_EQ(c->Sets, Log{"Color"});
  EXPECT_EQ(c->Color(), clYellow);
  // FocusColor was clWindow, the same as the old Color, so the controller's copy follows to
  // clYellow. Only Color is pushed, and the control keeps the clWindow it got when linked.
  EXPECT_EQ(c->FocusColor(), clWindow);  // not pushed

  Controller->SetFocusColor(clAqua);
  Controller->SetColor(clLime);
  // clAqua differs from the old colour clYellow, so SetColor leaves it alone.
  EXPECT_EQ(Controller->FocusColor(), clAqua);  // differed: stays
}

TEST_F(FrameControllerTest, ParentColorPushOrder) {
  auto* c = Linked<TFramedControl>();
  Controller->SetParentColor(true);
  // Turning ParentColor on pushes only ParentColor; turning it off also pushes Color so the
  // control takes back the controller's colour.
  EXPECT_EQ(c->Sets, Log{"ParentColor"});
  EXPECT_TRUE(c->ParentColor());
  c->Sets.clear();
  Controller->SetParentColor(false);
  EXPECT_EQ(c->Sets, (Log{"ParentColor", "Color"}));
  EXPECT_FALSE(c->ParentColor());
}

TEST_F(FrameControllerTest, FrameHotTrackShowsTheFrameOnAllSides) {
  auto* c = Linked<TFramedControl>();
  Controller->SetFrameSides({sdTop});
  c->Sets.clear();
  Controller->SetFrameHotTrack(true);
  // SetFrameHotTrack(true) forces FrameVisible on and all sides into the controller's fields.
  EXPECT_TRUE(Controller->FrameVisible());
  EXPECT_EQ(Controller->FrameSides(), AllSides);
  // The sides change as a field only: the control still has its old ones.
  EXPECT_EQ(c->Sets, (Log{"FrameVisible", "FrameHotTrack"}));
  EXPECT_EQ(c->FrameSides(), TSides{sdTop});
  c->Sets.clear();
  Controller->SetFrameSides({sdTop});
  // Turning hot tracking off restores neither the sides nor a hidden frame; the sides were set
  // back by hand just before.
  Controller->SetFrameHotTrack(false);
  EXPECT_EQ(Controller->FrameSides(), TSides{sdTop});
  EXPECT_TRUE(Controller->FrameVisible());
}

TEST_F(FrameControllerTest, FrameHotTrackKeepsTheSidesWhileLoading) {
  TComponent form(nullptr);
  TVxFrameController* loaded = nullptr;
  TFramedControl* c = nullptr;
  {
    TLoadingScope scope(&form);
    loaded = new TVxFrameController(&form);
    loaded->SetFrameSides({sdLeft});
    // During loading, hot tracking leaves the loaded sides as they are.
    loaded->SetFrameHotTrack(true);
    EXPECT_EQ(loaded->FrameSides(), TSides{sdLeft});
    c = new TFramedControl(&form);
    c->SetFrameController(loaded);
    // Whatever the link pushed during loading is cleared, so the check below sees only the push at
    // the end of the scope.
    c->Sets.clear();
  }
  // The end of loading pushes everything once more.
  EXPECT_EQ(c->Sets, kAllWithColor);
  EXPECT_EQ(c->FrameSides(), TSides{sdLeft});
  EXPECT_TRUE(c->FrameHotTrack());
}

TEST_F(FrameControllerTest, NotificationFlagsAreRespected) {
  auto* c = new TChoosyControl(&Owner);
  // The flags are removed before linking, so the first push already skips Color and FrameStyle.
  c->Notifications = AllFrameControllerNotifications - fcpColor - fcpFrameStyle;
  c->SetFrameController(Controller);
  Log expected = kAllWithColor;
  std::erase(expected, "Color");
  std::erase(expected, "FrameStyle");
  EXPECT_EQ(c->Sets, expected);
  // The control's own colour, which the later SetColor must not overwrite.
  c->SetColor(clRed);
  c->Sets.clear();
  Controller->SetColor(clYellow);
  Controller->SetFrameStyle(fsBump);
  EXPECT_TRUE(c->Sets.empty());
  EXPECT_EQ(c->Color(), clRed);  // keeps its own
  Controller->SetFrameColor(clNavy);
  EXPECT_EQ(c->Sets, Log{"FrameColor"});

  // With no flags, even a full UpdateControls sets nothing.
  c->Notifications = {};
  c->Sets.clear();
  Controller->UpdateControls();
  EXPECT_TRUE(c->Sets.empty());
}

TEST_F(FrameControllerTest, AControlLackingAPropertyIsSkipped) {
  auto* p = new TPartialControl(&Owner);
  Controller->AddControl(p);
  // FrameStyle is pushed at its default fsFlat, while the read-only and string-typed properties
  // are skipped.
  EXPECT_EQ(p->FrameStyle(), fsFlat);
  EXPECT_EQ(p->FFocusColor, "none");  // a string property of that name is not a colour
  Controller->SetFrameVisible(true);  // read-only there: skipped
  Controller->SetFocusColor(clYellow);
  Controller->SetFrameStyle(fsPopup);
  EXPECT_EQ(p->FrameStyle(), fsPopup);
  EXPECT_EQ(p->FFocusColor, "none");
  // TPartialControl does not unlink itself on destruction, so it is removed before Owner destroys
  // both.
  Controller->RemoveControl(p);
}

TEST_F(FrameControllerTest, CustomNotificationIsCalledOncePerChange) {
  auto* c = new TCustomFramedControl(&Owner);
  c->SetFrameStyle(fsNone);
  Controller->AddControl(c);
  // Adding the control gives one notification and no property sets.
  EXPECT_EQ(c->Calls, 1);
  EXPECT_TRUE(c->Sets.empty());  // the controller set nothing itself
  Controller->SetFrameStyle(fsBump);
  Controller->SetColor(clYellow);  // also drags FocusColor: still one call
  Controller->SetParentColor(true);
  Controller->SetParentColor(false);  // two pushes: ParentColor and Color
  Controller->SetFrameHotTrack(true);  // FrameVisible and FrameHotTrack
  // The count is one each for linking, FrameStyle, Color and ParentColor on, and two each for
  // ParentColor off and hot tracking, 8 in all.
  EXPECT_EQ(c->Calls, 1 + 1 + 1 + 1 + 2 + 2);
  Controller->SetFrameStyle(fsBump);  // unchanged
  EXPECT_EQ(c->Calls, 8);
  TVxFrameController source(nullptr);
  Controller->Assign(&source);
  // Assign notifies once. FrameStyle stays fsNone even though the source has fsFlat, so the
  // controller never set it.
  EXPECT_EQ(c->Calls, 9);
  EXPECT_EQ(c->FrameStyle(), fsNone);
  // Removed by hand, as this control has no unlinking destructor.
  Controller->RemoveControl(c);
}

TEST_F(FrameControllerTest, NestedUpdatesPushOnceAtTheEnd) {
  auto* c = Linked<TFramedControl>();
  Controller->BeginUpdate();
  Controller->BeginUpdate();
  Controller->SetFrameStyle(fsLowered);
  Controller->SetColor(clYellow);
  Controller->EndUpdate();
  EXPECT_TRUE(c->Sets.empty());
  // Only the outer EndUpdate, at count 0, pushes anything.
  EXPECT_EQ(Controller->UpdateCount(), 1);
  Controller->EndUpdate();
  // The changes made inside the update come out as one push of everything, not one push per
  // change.
  EXPECT_EQ(c->Sets, kAllWithColor);
  EXPECT_EQ(c->FrameStyle(), fsLowered);
  EXPECT_EQ(c->Color(), clYellow);
  // An unmatched EndUpdate pushes again and leaves the count at 0.
  c->Sets.clear();
  Controller->EndUpdate();
  EXPECT_EQ(Controller->UpdateCount(), 0);
  EXPECT_EQ(c->Sets, kAllWithColor);
  c->Sets.clear();
  // With the count at 0, setters go back to pushing their own property.
  Controller->SetFrameStyle(fsBump);
  EXPECT_EQ(c->Sets, Log{"FrameStyle"});
}

TEST_F(FrameControllerTest, AssignCopiesEverythingAndPushesOnce) {
  TVxFrameController source(nullptr);
  source.SetColor(clYellow);
  source.SetFocusColor(clAqua);
  source.SetDisabledColor(clGray);
  source.SetReadOnlyColor(clSilver);
  source.SetReadOnlyColorOnFocus(true);
  source.SetFlatButtonColor(clLime);
  source.SetFlatButtons(false);
  source.SetFrameColor(clNavy);
  source.SetFrameHotColor(clMaroon);
  source.SetFrameHotStyle(fsButtonUp);
  source.SetFrameHotTrack(true);
  source.SetFrameSides({sdRight});
  source.SetFrameStyle(fsStatus);
  source.SetFramingPreference(fpCustomFraming);
  // Set after SetColor, which clears ParentColor, so the source ends with ParentColor true.
  source.SetParentColor(true);
  auto* c = Linked<TFramedControl>();
  Controller->Assign(&source);
  EXPECT_EQ(c->Sets, AllWithoutColor());  // ParentColor came over as True
  for (const char* name : {"Color", "FocusColor", "DisabledColor", "ReadOnlyColor",
                           "ReadOnlyColorOnFocus", "FlatButtonColor", "FlatButtons", "FrameColor",
                           "FrameHotColor", "FrameHotStyle", "FrameHotTrack", "FrameSides",
                           "FrameStyle", "FrameVisible", "FramingPreference", "ParentColor"}) {
    SCOPED_TRACE(name);
    // Compares through the published ordinal values, so the sides are compared as a whole set.
    EXPECT_EQ(GetOrdProp(Controller, name), GetOrdProp(&source, name));
  }
  EXPECT_EQ(c->FrameSides(), TSides{sdRight});
  EXPECT_EQ(c->FrameHotStyle(), fsButtonUp);

  TVxRegIniFile store(nullptr);
  // A source that is not a frame controller is refused with EConvertError.
  EXPECT_THROW(Controller->Assign(&store), EConvertError);
}

TEST_F(FrameControllerTest, PublishedProperties) {
  EXPECT_EQ(GetOrdProp(Controller, "Color"), clWindow);
  EXPECT_EQ(GetEnumProp(Controller, "FrameHotStyle"), "fsFlatBold");
  // With brackets requested, the set comes back as a bracketed list of side names.
  EXPECT_EQ(GetSetProp(Controller, "FrameSides", true), "[sdLeft,sdTop,sdRight,sdBottom]");
  auto* c = Linked<TFramedControl>();
  // Setting a property by name pushes to linked controls just as the setter does.
  SetSetProp(Controller, "FrameSides", "[sdTop,sdBottom]");
  EXPECT_EQ(c->FrameSides(), (TSides{sdTop, sdBottom}));
  SetEnumProp(Controller, "FrameStyle", "fsRaised");
  EXPECT_EQ(c->FrameStyle(), fsRaised);
  TVxRegIniFile store(&Owner);
  SetObjectProp(Controller, "RegIniFile", &store);
  EXPECT_EQ(Controller->RegIniFile(), &store);
}

// [SECTION] Settings

TEST_F(FrameControllerTest, LoadAndSaveNeedAStore) {
  Controller->SetFrameStyle(fsBump);
  try {
    Controller->Load("Framing");
    FAIL();
  } catch (const ENoRegIniFile& e) {
    EXPECT_EQ(e.Message(), "Cannot load Custom Framing settings--No TVxRegIniFile component specified");
  }
  try {
    Controller->Save("Framing");
    FAIL();
  } catch (const ENoRegIniFile& e) {
    EXPECT_EQ(e.Message(), "Cannot save Custom Framing settings--No TVxRegIniFile component specified");
  }
  // The failed Load changed nothing and left no update open.
  EXPECT_EQ(Controller->FrameStyle(), fsBump);
  EXPECT_EQ(Controller->UpdateCount(), 0);
}

TEST_F(FrameControllerTest, LoadFromAnEmptySectionGivesTheLoadDefaults) {
  TVxRegIniFile store(&Owner);
  // A relative path; as the check at the end shows, it resolves under the sandbox's opt/app
  // folder.
  store.SetPath("framing.ini");
  Controller->SetRegIniFile(&store);
  Controller->SetColor(clYellow);
  Controller->SetFocusColor(clAqua);
  Controller->SetFrameHotTrack(true);
  Controller->SetFrameSides({sdLeft});
  Controller->SetFrameStyle(fsBump);
  Controller->SetFrameHotStyle(fsPopup);
  Controller->SetFramingPreference(fpCustomFraming);
  Controller->SetFlatButtons(false);
  Controller->SetReadOnlyColorOnFocus(true);
  // Set last so it holds through the Load below.
  Controller->SetParentColor(true);
  auto* c = Linked<TFramedControl>();
  Controller->Load("Nothing");
  EXPECT_EQ(Controller->Color(), clWindow);
  EXPECT_EQ(Controller->FlatButtonColor(), clBtnFace);
  EXPECT_TRUE(Controller->FlatButtons());
  // Load's default for DisabledColor is clWindow, which is not the constructor's.
  EXPECT_EQ(Controller->DisabledColor(), clWindow);  // not the constructor's clBtnFace
  EXPECT_EQ(Controller->ReadOnlyColor(), clInfoBk);
  EXPECT_FALSE(Controller->ReadOnlyColorOnFocus());
  EXPECT_EQ(Controller->FocusColor(), clWindow);
  EXPECT_EQ(Controller->FrameColor(), clBtnShadow);
  EXPECT_EQ(Controller->FrameHotColor(), clBtnShadow);
  EXPECT_EQ(Controller->FrameHotStyle(), fsFlatBold);
  EXPECT_FALSE(Controller->FrameHotTrack());
  EXPECT_EQ(Controller->FrameSides(), AllSides);
  EXPECT_EQ(Controller->FrameStyle(), fsFlat);
  EXPECT_FALSE(Controller->FrameVisible());
  EXPECT_EQ(Controller->FramingPreference(), fpXPThemes);
  EXPECT_TRUE(Controller->ParentColor());  // neither loaded nor saved
  // Load pushes once, as a full update; Color is left out because ParentColor is still true.
  EXPECT_EQ(c->Sets, AllWithoutColor());    // one push of everything
  EXPECT_EQ(c->DisabledColor(), clWindow);
  EXPECT_FALSE(FileExists(Dir + "/opt/app/framing.ini"));  // loading writes nothing
}

TEST_F(FrameControllerTest, SaveWritesEveryKeyInOrder) {
  TVxRegIniFile store(&Owner);
  store.SetPath("framing.ini");
  Controller->SetRegIniFile(&store);
  Controller->SetFrameSides({sdLeft, sdRight});
  // 0x123456 is 1193046 in decimal. FocusColor equalled the old Color, so it follows and is saved
  // with the same number.
  Controller->SetColor(TColor(0x123456));
  Controller->Save("Framing");
  // Booleans and enumerations are written as integers, and the sides as one key per side.
  EXPECT_EQ(FileText(Dir + "/opt/app/framing.ini"),
            "[Framing]\n"
            "Color=1193046\n"
            "FlatButtonColor=" + std::to_string(clBtnFace) + "\n"
            "FlatButtons=1\n"
            "DisabledColor=" + std::to_string(clBtnFace) + "\n"
            "ReadOnlyColor=" + std::to_string(clInfoBk) + "\n"
            "ReadOnlyColorOnFocus=0\n"
            "FocusColor=1193046\n"
            "FrameColor=" + std::to_string(clBtnShadow) + "\n"
            "FrameHotColor=" + std::to_string(clBtnShadow) + "\n"
            "FrameHotStyle=10\n"
            "FrameHotTrack=0\n"
            "FrameSides_Left=1\n"
            "FrameSides_Top=0\n"
            "FrameSides_Right=1\n"
            "FrameSides_Bottom=0\n"
            "FrameStyle=1\n"
            "FrameVisible=0\n"
            "FramingPreference=1\n\n");
}

class FrameControllerKindTest : public FrameControllerTest,
                                public ::testing::WithParamInterface<TVxPathType> {};

TEST_P(FrameControllerKindTest, SaveAndLoadRoundTrip) {
  // An empty path makes the store use its default INI file.
  const std::string path = GetParam() == ptIniFile ? "" : "\\Software\\Vexa\\Framing";
  {
    TVxRegIniFile store(&Owner);
    store.SetPathType(GetParam());
    store.SetPath(path);
    Controller->SetRegIniFile(&store);
    Controller->SetColor(clYellow);
    Controller->SetFocusColor(TColor(0x00C0FFEE));
    Controller->SetDisabledColor(clGray);
    Controller->SetReadOnlyColor(clSilver);
    Controller->SetReadOnlyColorOnFocus(true);
    Controller->SetFlatButtonColor(clLime);
    Controller->SetFlatButtons(false);
    Controller->SetFrameColor(clNavy);
    Controller->SetFrameHotColor(clMaroon);
    Controller->SetFrameHotStyle(fsButtonUp);
    Controller->SetFrameHotTrack(true);
    Controller->SetFrameSides({sdRight, sdTop});
    Controller->SetFrameStyle(fsStatus);
    Controller->SetFramingPreference(fpCustomFraming);
    Controller->Save("Framing");
  }
  // The store was destroyed at the end of the block, and the controller dropped it.
  EXPECT_EQ(Controller->RegIniFile(), nullptr);

  TVxRegIniFile store(&Owner);
  store.SetPathType(GetParam());
  store.SetPath(path);
  auto* fresh = new TVxFrameController(&Owner);
  fresh->SetRegIniFile(&store);
  auto* c = new TFramedControl(&Owner);
  c->SetFrameController(fresh);
  c->Sets.clear();
  fresh->Load("Framing");
  // A fresh controller has ParentColor false, so the loaded push includes Color.
  EXPECT_EQ(c->Sets, kAllWithColor);
  for (const char* name : {"Color", "FocusColor", "DisabledColor", "ReadOnlyColor",
                           "ReadOnlyColorOnFocus", "FlatButtonColor", "FlatButtons", "FrameColor",
                           "FrameHotColor", "FrameHotStyle", "FrameHotTrack", "FrameSides",
                           "FrameStyle", "FrameVisible", "FramingPreference"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetOrdProp(fresh, name), GetOrdProp(Controller, name));
  }
  EXPECT_EQ(c->FrameSides(), (TSides{sdRight, sdTop}));
  EXPECT_EQ(c->FocusColor(), TColor(0x00C0FFEE));
  if (GetParam() == ptRegistry) {
    TRegistry reg;
    // Registry settings live under the store path followed by the section; the sides are stored as
    // integers.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Vexa\\Framing\\Framing"));
    EXPECT_EQ(reg.GetDataType("FrameSides_Top"), rdInteger);
    EXPECT_EQ(reg.ReadInteger("FrameHotStyle"), int(fsButtonUp));
  }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, FrameControllerKindTest, ::testing::Values(ptIniFile, ptRegistry),
                         [](const auto& info) {
                           return std::string(info.param == ptIniFile ? "Ini" : "Registry");
                         });

TEST_F(FrameControllerTest, LoadFailingPartWayStillPushesOnce) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vexa\\Broken\\Framing", true));
    reg.WriteInteger("Color", int(clYellow));
    // A value that cannot be read as an integer, placed after Color, so Load fails part way
    // through.
    reg.WriteRawValue("FlatButtonColor", REG_MULTI_SZ, std::string("x\0", 2));
  }
  TVxRegIniFile store(&Owner);
  store.SetPathType(ptRegistry);
  store.SetPath("\\Software\\Vexa\\Broken");
  Controller->SetRegIniFile(&store);
  auto* c = Linked<TFramedControl>();
  EXPECT_THROW(Controller->Load("Framing"), ERegistryException);
  EXPECT_EQ(Controller->UpdateCount(), 0);
  // Even the failing Load closed its update and pushed everything once, with the Color it had
  // already read.
  EXPECT_EQ(c->Sets, kAllWithColor);
  EXPECT_EQ(c->Color(), clYellow);  // read before the failure
}

TEST_F(FrameControllerTest, DamagedValuesReadAsDefaults) {
  WriteFileAtomically(Dir + "/opt/app/damaged.ini",
                      "[Framing]\nFrameStyle=99\nFrameHotStyle=-1\nFramingPreference=7\n"
                      "Color=blue\nFrameVisible=maybe\nFrameSides_Left=0\n");
  TVxRegIniFile store(&Owner);
  store.SetPath("damaged.ini");
  Controller->SetRegIniFile(&store);
  // Set true first, so the check below shows the unreadable value fell back to the default false.
  Controller->SetFrameVisible(true);
  Controller->Load("Framing");
  EXPECT_EQ(Controller->FrameStyle(), fsFlat);
  EXPECT_EQ(Controller->FrameHotStyle(), fsFlatBold);
  EXPECT_EQ(Controller->FramingPreference(), fpXPThemes);
  EXPECT_EQ(Controller->Color(), clWindow);
  EXPECT_FALSE(Controller->FrameVisible());
  // Only the left side was saved as off; the missing side keys default to on.
  EXPECT_EQ(Controller->FrameSides(), (TSides{sdTop, sdRight, sdBottom}));
}

TEST_F(FrameControllerTest, ForgetsAStoreThatGoesAway) {
  auto* store = new TVxRegIniFile(&Owner);
  Controller->SetRegIniFile(store);
  delete store;
  EXPECT_EQ(Controller->RegIniFile(), nullptr);
  {
    TVxRegIniFile elsewhere(nullptr);
    // A store with no owner still notifies the controller when it goes out of scope.
    Controller->SetRegIniFile(&elsewhere);
  }
  EXPECT_EQ(Controller->RegIniFile(), nullptr);
}

}  // namespace

/*
 * Tests the run-time property interface: each class builds a static TPropertyTable that starts
 * from its base class's entries and adds getter and setter pairs by kind, and PublishedProperties
 * returns that table. The free functions look entries up by name, ignoring case, and the tests
 * check that they enforce kind and writability. On failure they raise EPropertyError or
 * EPropertyConvertError, whose messages the tests compare word for word. TLabelLike shows a
 * descendant replacing an inherited entry in place, and the last tests drive properties
 * generically, skipping any a component lacks.
 */
#include "host/core/typinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/sysutils.h"

namespace {

// The order gives the ordinals alNone=0 to alClient=5, and AlignNames must follow the same order,
// so index 3 reads "alLeft".
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Each kind's ordinal is its bit in the set mask: akLeft is bit 0 and akBottom is bit 3.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
using TColor = int32_t;

// Names are matched to values by position; the first string is the type name that appears in
// messages such as "Invalid property type: TAlign".
const TEnumNames AlignNames{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
const TEnumNames AnchorKindNames{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};

// Gives the Font property an object class of its own; the tests expect SetObjectProp to refuse an
// object of any other class.
class TFontLike : public TPersistent {
public:
  std::string ClassName() const override { return "TFontLike"; }
};

class TPanelLike : public TComponent {
public:
  explicit TPanelLike(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ClassName() const override { return "TPanelLike"; }

  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v) { FAlign = v; }
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(const TAnchors& v) { FAnchors = v; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view v) { FCaption = v; }
  // Width has no field and no setter, so it is registered read-only and always reads 120.
  int Width() const { return 120; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  TFontLike* Font() const { return FFont; }
  void SetFont(TFontLike* v) { FFont = v; }

  // Registered with the member pointer as both getter and setter, so it is read and written
  // directly.
  int BorderWidth = 0;  // published as a field

  // The function-local static is built once, on the first call. It copies TComponent's entries
  // (Name, Tag) and then appends these, and that order is the order GetPropList returns.
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table =
        TPropertyTable(TComponent::ClassProperties())
            .Int("Color", &TPanelLike::Color, &TPanelLike::SetColor, "TColor")
            .Bool("Transparent", &TPanelLike::Transparent, &TPanelLike::SetTransparent)
            .Enum("Align", AlignNames, &TPanelLike::Align, &TPanelLike::SetAlign)
            .Set("Anchors", "TAnchors", AnchorKindNames, &TPanelLike::Anchors, &TPanelLike::SetAnchors)
            .Str("Caption", &TPanelLike::Caption, &TPanelLike::SetCaption, "TCaption")
            .Int("Width", &TPanelLike::Width)
            .Int("BorderWidth", &TPanelLike::BorderWidth, &TPanelLike::BorderWidth)
            .Float("Ratio", &TPanelLike::Ratio, &TPanelLike::SetRatio)
            .Object("Font", "TFontLike", &TPanelLike::Font, &TPanelLike::SetFont);
    return table;
  }
  // Lookups through a TObject pointer reach this table only through this override.
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }

private:
  TColor FColor = 0;
  bool FTransparent = false;
  TAlign FAlign = alNone;
  // The default {akLeft, akTop} reads as "akLeft,akTop" and as ordinal 0b0011.
  TAnchors FAnchors{akLeft, akTop};
  std::string FCaption;
  double FRatio = 0;
  TFontLike* FFont = nullptr;
};

// A descendant that republishes Color as read-only and adds nothing else.
class TLabelLike : public TPanelLike {
public:
  using TPanelLike::TPanelLike;
  // "COLOR" matches the inherited "Color" when case is ignored, so it replaces that entry at index
  // 2 rather than appending. It has no setter, so the label's Color is read-only.
  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table =
        TPropertyTable(TPanelLike::ClassProperties()).Int("COLOR", &TPanelLike::Color);
    return table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }
};

// A component without any of the panel's properties.
class TPlain : public TComponent {
public:
  using TComponent::TComponent;
};

// Returns what() of an E thrown by f; any other exception type propagates. "(no exception)" turns
// a missing throw into a readable mismatch.
template <class E>
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(TypInfo, LookUpIsCaseInsensitiveAndNullWhenAbsent) {
  TPanelLike panel(nullptr);
  TPlain plain(nullptr);
  TObject bare;
  // The lookup ignores case, but the entry keeps its declared spelling.
  PPropInfo p = GetPropInfo(&panel, "transparent");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name, "Transparent");
  EXPECT_EQ(p->Kind, tkEnumeration);
  EXPECT_EQ(p->TypeName, "Boolean");
  // Entries live in the static table, so repeated lookups return the same pointer.
  EXPECT_EQ(GetPropInfo(&panel, "Transparent"), p);  // the same entry every time
  EXPECT_EQ(GetPropInfo(&plain, "Transparent"), nullptr);
  EXPECT_EQ(GetPropInfo(&bare, "Name"), nullptr);
  EXPECT_EQ(GetPropInfo(nullptr, "Name"), nullptr);
  EXPECT_EQ(GetPropInfo(&panel, ""), nullptr);
  EXPECT_EQ(GetPropInfo(&panel, "Transparen"), nullptr);
  EXPECT_NE(GetPropInfo(&panel, "NAME"), nullptr);  // inherited from TComponent
  EXPECT_NE(GetPropInfo(&plain, "Tag"), nullptr);
  // Align is tkEnumeration, so a filter of tkInteger alone hides it, while tkOrdinal admits it.
  EXPECT_EQ(GetPropInfo(&panel, "Align", TTypeKinds{tkInteger}), nullptr);
  EXPECT_NE(GetPropInfo(&panel, "Align", tkOrdinal), nullptr);
  EXPECT_TRUE(IsPublishedProp(&panel, "BorderWidth"));
  EXPECT_FALSE(IsPublishedProp(&plain, "BorderWidth"));
  EXPECT_TRUE(PropIsType(&panel, "Caption", tkString));
  EXPECT_FALSE(PropIsType(&panel, "Caption", tkInteger));
  EXPECT_EQ(PropType(&panel, "Anchors"), tkSet);
  // PropIsType raises an error for a missing property instead of returning false.
  EXPECT_EQ(MessageOf<EPropertyError>([&] { PropIsType(&plain, "Caption", tkString); }),
            "Property Caption does not exist");
}

TEST(TypInfo, OrdinalValues) {
  TPanelLike panel(nullptr);
  panel.SetTransparent(true);
  EXPECT_EQ(GetOrdProp(&panel, "Transparent"), 1);
  SetOrdProp(&panel, "Transparent", 0);
  EXPECT_FALSE(panel.Transparent());
  SetOrdProp(&panel, "Color", 0x00FF8040);
  EXPECT_EQ(panel.Color(), 0x00FF8040);
  // A negative value survives the round trip, so the ordinal path is signed.
  SetOrdProp(&panel, "Color", -16777201);  // a system colour
  EXPECT_EQ(GetOrdProp(&panel, "color"), -16777201);
  SetOrdProp(&panel, "Align", alClient);
  EXPECT_EQ(panel.Align(), alClient);
  // akLeft (bit 0) plus akTop (bit 1) gives 0b0011; 0b1100 is akRight plus akBottom.
  EXPECT_EQ(GetOrdProp(&panel, "Anchors"), 0b0011);  // sets read as their bit mask
  SetOrdProp(&panel, "Anchors", 0b1100);
  EXPECT_EQ(panel.Anchors(), (TAnchors{akRight, akBottom}));
  SetOrdProp(&panel, "BorderWidth", 4);
  EXPECT_EQ(panel.BorderWidth, 4);
  // 1<<40 survives the round trip, so the ordinal path is wider than 32 bits.
  SetOrdProp(&panel, "Tag", int64_t(1) << 40);
  EXPECT_EQ(panel.Tag(), intptr_t(1) << 40);
  EXPECT_EQ(GetOrdProp(&panel, "Width"), 120);
}

TEST(TypInfo, EnumerationsByName) {
  TPanelLike panel(nullptr);
  EXPECT_EQ(GetEnumProp(&panel, "Align"), "alNone");
  SetEnumProp(&panel, "Align", "ALCLIENT");
  EXPECT_EQ(panel.Align(), alClient);
  EXPECT_EQ(GetEnumProp(&panel, "Align"), "alClient");
  // The element name is matched ignoring case; reading back gives the declared spelling "True".
  SetEnumProp(&panel, "Transparent", "true");
  EXPECT_TRUE(panel.Transparent());
  EXPECT_EQ(GetEnumProp(&panel, "Transparent"), "True");
  EXPECT_EQ(GetEnumProp(&panel, "Width"), "120");  // integers read as their text
  // An unknown element raises an error, and the next check shows that Align keeps alClient.
  EXPECT_EQ(MessageOf<EPropertyConvertError>([&] { SetEnumProp(&panel, "Align", "alNowhere"); }),
            "Invalid property element: alNowhere");
  EXPECT_EQ(panel.Align(), alClient);
  EXPECT_EQ(MessageOf<EPropertyError>([&] { SetEnumProp(&panel, "Caption", "x"); }),
            "Invalid property type: TCaption");
  EXPECT_EQ(GetEnumName(AlignNames, 3), "alLeft");
  // An index past the last name gives an empty string; an unknown name gives -1 from GetEnumValue.
  EXPECT_EQ(GetEnumName(AlignNames, 6), "");
  EXPECT_EQ(GetEnumValue(AlignNames, "alright"), 4);
  EXPECT_EQ(GetEnumValue(AlignNames, "alRigh"), -1);
}

TEST(TypInfo, SetsAsText) {
  TPanelLike panel(nullptr);
  EXPECT_EQ(GetSetProp(&panel, "Anchors"), "akLeft,akTop");
  EXPECT_EQ(GetSetProp(&panel, "Anchors", true), "[akLeft,akTop]");
  // Brackets are optional, spaces and case are ignored, and both "" and "[]" give the empty set.
  struct {
    const char* Text;
    TAnchors Expected;
  } cases[] = {
      {"[akRight,akBottom]", {akRight, akBottom}},
      {" [ akBottom , akleft ] ", {akLeft, akBottom}},
      {"akTop", {akTop}},
      {"[]", {}},
      {"", {}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Text);
    SetSetProp(&panel, "Anchors", tc.Text);
    EXPECT_EQ(panel.Anchors(), tc.Expected);
  }
  panel.SetAnchors({akBottom, akLeft});
  // Elements are listed in value order, not the order they were added.
  EXPECT_EQ(GetSetProp(&panel, "Anchors", true), "[akLeft,akBottom]");  // value order
  panel.SetAnchors({});
  EXPECT_EQ(GetSetProp(&panel, "Anchors", true), "[]");
  panel.SetAnchors({akTop});
  // akMiddle makes the whole text fail before anything is written, so akTop remains.
  EXPECT_EQ(MessageOf<EPropertyConvertError>([&] { SetSetProp(&panel, "Anchors", "[akTop,akMiddle]"); }),
            "Invalid property element: akMiddle");
  EXPECT_EQ(panel.Anchors(), TAnchors{akTop});  // unchanged on error
  PPropInfo p = GetPropInfo(&panel, "Anchors");
  // 0b1010 sets bits 1 and 3, which are akTop and akBottom; "akRight,akLeft" sets bits 2 and 0,
  // giving 0b0101.
  EXPECT_EQ(SetToString(p, 0b1010, true), "[akTop,akBottom]");
  EXPECT_EQ(StringToSet(p, "akRight,akLeft"), 0b0101u);
}

TEST(TypInfo, StringsFloatsAndObjects) {
  TPanelLike panel(nullptr);
  SetStrProp(&panel, "Caption", "Hello");
  EXPECT_EQ(panel.Caption(), "Hello");
  EXPECT_EQ(GetStrProp(&panel, "CAPTION"), "Hello");
  // Name goes through SetName and its checks.
  SetStrProp(&panel, "Name", "Panel1");
  EXPECT_EQ(panel.Name(), "Panel1");
  // "1 panel" is rejected by SetName's checks with EComponentError, not by the property layer.
  EXPECT_THROW(SetStrProp(&panel, "Name", "1 panel"), EComponentError);
  SetFloatProp(&panel, "Ratio", 0.25);
  EXPECT_EQ(GetFloatProp(&panel, "Ratio"), 0.25);
  TFontLike font;
  SetObjectProp(&panel, "Font", &font);
  EXPECT_EQ(panel.Font(), &font);
  EXPECT_EQ(GetObjectProp(&panel, "Font"), &font);
  TPlain wrong(nullptr);
  // An object of the wrong class raises an error and the previous font stays.
  EXPECT_THROW(SetObjectProp(&panel, "Font", &wrong), EPropertyError);
  EXPECT_EQ(panel.Font(), &font);
  SetObjectProp(&panel, "Font", nullptr);
  EXPECT_EQ(panel.Font(), nullptr);
}

TEST(TypInfo, KindMismatchMissingAndReadOnlyRaise) {
  TPanelLike panel(nullptr);
  TPlain plain(nullptr);
  EXPECT_EQ(MessageOf<EPropertyError>([&] { GetOrdProp(&panel, "Caption"); }),
            "Invalid property type: TCaption");
  EXPECT_EQ(MessageOf<EPropertyError>([&] { GetStrProp(&panel, "Color"); }),
            "Invalid property type: TColor");
  EXPECT_EQ(MessageOf<EPropertyError>([&] { GetSetProp(&panel, "Align"); }),
            "Invalid property type: TAlign");
  EXPECT_EQ(MessageOf<EPropertyError>([&] { GetOrdProp(&plain, "Transparent"); }),
            "Property Transparent does not exist");
  EXPECT_EQ(MessageOf<EPropertyError>([&] { SetOrdProp(&panel, "Width", 5); }),
            "Property Width is read-only");
  EXPECT_EQ(MessageOf<EPropertyError>([&] { GetFloatProp(&panel, "Width"); }),
            "Invalid property type: Integer");
}

TEST(TypInfo, DescendantReplacesAnInheritedEntryInPlace) {
  TLabelLike label(nullptr);
  TPanelLike panel(nullptr);
  const auto panelList = GetPropList(&panel);
  const auto labelList = GetPropList(&label);
  ASSERT_EQ(labelList.size(), panelList.size());
  PPropInfo color = GetPropInfo(&label, "Color");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->Name, "COLOR");
  EXPECT_FALSE(color->IsWritable());
  EXPECT_TRUE(GetPropInfo(&panel, "Color")->IsWritable());
  // Index 2 follows the inherited Name and Tag; the replaced entry keeps its place.
  EXPECT_EQ(labelList[2], color);  // Name, Tag, Color, ...
  // Entries the label does not override are the base table's own objects.
  EXPECT_EQ(labelList[3], GetPropInfo(&panel, "Transparent"));  // shared with the base
  EXPECT_THROW(SetOrdProp(&label, "Color", 1), EPropertyError);
}

TEST(TypInfo, PropListInDeclarationOrderOrSorted) {
  TPanelLike panel(nullptr);
  std::vector<std::string> names;
  for (PPropInfo p : GetPropList(&panel)) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Color", "Transparent", "Align",
                                             "Anchors", "Caption", "Width", "BorderWidth",
                                             "Ratio", "Font"}));
  names.clear();
  // tkOrdinal admits integer and enumeration entries (Boolean included) but not the set Anchors;
  // the true argument sorts the result by name.
  for (PPropInfo p : GetPropList(&panel, tkOrdinal, true)) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Align", "BorderWidth", "Color", "Tag",
                                             "Transparent", "Width"}));
  TObject bare;
  // An object that publishes no table lists nothing.
  EXPECT_TRUE(GetPropList(&bare).empty());
}

// The way framing code drives controls it knows nothing about: set what a
// control publishes, skip what it lacks.
TEST(TypInfo, SettingPropertiesOnControlsThatMayLackThem) {
  TComponent owner(nullptr);
  auto* panel = new TPanelLike(&owner);
  auto* plain = new TPlain(&owner);
  struct {
    const char* Name;
    const char* Value;
  } framing[] = {{"BorderWidth", "2"}, {"Align", "alTop"}, {"Transparent", "True"},
                 {"Anchors", "[akLeft,akRight]"}, {"Caption", "Framed"}, {"BevelOuter", "bvNone"}};
  int applied = 0;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    for (const auto& f : framing) {
      PPropInfo p = GetPropInfo(c, f.Name);
      if (p == nullptr) continue;
      // The value text is converted according to the entry's kind; Transparent is tkEnumeration,
      // so "True" goes through SetEnumProp.
      switch (p->Kind) {
        case tkInteger: SetOrdProp(c, p, std::stoi(f.Value)); break;
        case tkEnumeration: SetEnumProp(c, p, f.Value); break;
        case tkSet: SetSetProp(c, p, f.Value); break;
        case tkString: SetStrProp(c, p, f.Value); break;
        default: break;
      }
      // The count includes entries whose kind has no case here; none occur in this data.
      ++applied;
    }
  }
  EXPECT_EQ(applied, 5);
  EXPECT_EQ(panel->BorderWidth, 2);
  EXPECT_EQ(panel->Align(), alTop);
  EXPECT_EQ(panel->Anchors(), (TAnchors{akLeft, akRight}));
  EXPECT_EQ(panel->Caption(), "Framed");
  // The test for a transparent control.
  auto isTransparent = [](const TObject* o) {
    PPropInfo p = GetPropInfo(o, "Transparent");
    // A control without the property counts as not transparent instead of raising an error; a
    // Boolean reads as ordinal 1 when true.
    return p != nullptr && GetOrdProp(o, p) == 1;
  };
  EXPECT_TRUE(isTransparent(panel));
  EXPECT_FALSE(isTransparent(plain));
}

TEST(TypInfo, ManyPropertiesStayFindable) {
  // Enough entries to make the index grow several times.
  TPropertyTable table;
  struct THolder : TPersistent {
    int V = 0;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    names.push_back("Prop" + std::to_string(i));
    table.Int(names.back(), &THolder::V, &THolder::V);
  }
  EXPECT_EQ(table.Count(), 100);
  for (int i = 0; i < 100; ++i) {
    // Upper-case lookups after all 100 insertions check that every entry is still found once the
    // index has grown.
    PPropInfo p = table.Find("PROP" + std::to_string(i));
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->Name, names[static_cast<size_t>(i)]);
  }
  // One past the last name must not match.
  EXPECT_EQ(table.Find("Prop100"), nullptr);
}

}  // namespace

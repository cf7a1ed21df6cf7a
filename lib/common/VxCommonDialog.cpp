// VxCommon, dialogs: TVxDialogComponent.
#include "lib/common/VxCommonDialog.h"

#include "host/core/typinfo.h"

TVxDialogComponent::TVxDialogComponent(TComponent* AOwner)
    : TComponent(AOwner),
      FCaptionOk(SVxDialogOK),
      FCaptionCancel(SVxDialogCancel),
      FCaptionHelp(SVxDialogHelp),
      FFont(std::make_unique<TFont>()) {
  // A null owner, or an owner that is not a form, gives a null cast and takes the default font
  // below.
  if (const auto* form = dynamic_cast<const TCustomForm*>(AOwner)) {
    FFont->Assign(&form->Font());
  } else {
    FFont->SetName("Tahoma");
    FFont->SetSize(8);
    // An empty set clears every style, so the default font is never bold, italic, underlined or
    // struck out.
    FFont->SetStyle({});
  }
}

TVxDialogComponent::~TVxDialogComponent() = default;

void TVxDialogComponent::SetCenterToParent(bool Value) {
  // Keeps Position in step with this flag: true gives poOwnerFormCenter. A later SetPosition
  // changes only Position and leaves the flag as it was.
  FCenterToParent = Value;
  FPosition = Value ? poOwnerFormCenter : poScreenCenter;
}

void TVxDialogComponent::SetFont(const TFont* Value) { FFont->Assign(Value); }

void TVxDialogComponent::PrepareForm(TCustomForm* Form) const {
  // A null form is ignored.
  if (Form) Form->SetPosition(FPosition);
}

const TPropertyTable& TVxDialogComponent::ClassProperties() {
  static const TEnumNames positionNames{
      "TPosition",
      {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
       "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};
  using C = TVxDialogComponent;
  // Built once, on the first call, from a copy of the base class's table with four properties
  // added to it.
  static const TPropertyTable Table =
      TPropertyTable(TComponent::ClassProperties())
          .Bool("CenterToParent", &C::CenterToParent, &C::SetCenterToParent)
          .Int("OriginLeft", &C::OriginLeft, &C::SetOriginLeft)
          .Int("OriginTop", &C::OriginTop, &C::SetOriginTop)
          .Enum("Position", positionNames, &C::Position, &C::SetPosition);
  return Table;
}

// Each instance reports its class's table, so a descendant that overrides this method publishes
// its own properties.
const TPropertyTable& TVxDialogComponent::PublishedProperties() const { return ClassProperties(); }

// The demo's page frames and the widgets window (see DemoFrames.h).
#include "app/DemoFrames.h"

#include "app/DemoCatalogue.h"

// Owner and Parent are separate. Frames pass themselves for both, while the main window owns the
// Welcome and Widgets headers and parents them on their sheets. The negative font height asks for
// a character height of 21 pixels. SetParent comes last, after every property is set.
TStyledPanelStandIn* MakeHeaderPanel(TComponent* Owner, TWinControl* Parent, const std::string& Name,
                                     const std::string& Caption) {
  auto* header = new TStyledPanelStandIn(Owner);
  header->SetName(Name);
  header->SetAlign(alTop);
  header->SetHeight(35);
  header->SetCaption(Caption);
  header->SetAlignment(taLeftJustify);
  header->SetParentFont(false);
  header->Font().SetName("Verdana");
  header->Font().SetHeight(-21);
  header->Font().SetStyle({fsBold});
  header->Font().SetColor(RGB(100, 100, 150));
  header->SetParent(Parent);
  return header;
}
// The font set here uses the same Verdana face at 11 pixels that the main window uses.
TDemoFrame::TDemoFrame(TComponent* AOwner, const std::string& HeaderCaption) : TFrame(AOwner) {
  SetParentFont(false);
  Font().SetName("Verdana");
  Font().SetHeight(-11);
  pnlHeader = MakeHeaderPanel(this, this, "pnlHeader", HeaderCaption);
}

// Only the header panel follows the style; a frame's other controls are left as they are.
void TDemoFrame::UpdateVisualStyle(TVxVisualStyle VisualStyle, TVxGradientColorStyle GradientColorStyle) {
  pnlHeader->SetVisualStyle(VisualStyle);
  pnlHeader->SetGradientColorStyle(GradientColorStyle);
}

// Tag indexes SectionTitles, so it must be 0 to 13. Each tag used here must match the case for
// that frame in TfrmMain::FrameOf and EnsureFrame. Tags 0 and 10 have no frame, because their
// sheets are built by the main window.
#define VX_DEMO_FRAME_IMPL(Name, Tag) \
  Name::Name(TComponent* AOwner) : TDemoFrame(AOwner, SectionTitles[Tag]) {}

VX_DEMO_FRAME_IMPL(TFmeCustomFraming, 1)
VX_DEMO_FRAME_IMPL(TFmeTabs, 2)
VX_DEMO_FRAME_IMPL(TFmeEdits, 3)
VX_DEMO_FRAME_IMPL(TFmeComboBoxes, 4)
VX_DEMO_FRAME_IMPL(TFmeListBoxes, 5)
VX_DEMO_FRAME_IMPL(TFmeCommonControls, 6)
VX_DEMO_FRAME_IMPL(TFmeButtons, 7)
VX_DEMO_FRAME_IMPL(TFmeDisplay, 8)
VX_DEMO_FRAME_IMPL(TFmeReservations, 9)
VX_DEMO_FRAME_IMPL(TFmeShell, 11)
VX_DEMO_FRAME_IMPL(TFmeLauncher, 12)
VX_DEMO_FRAME_IMPL(TFmeSendMessages, 13)

#undef VX_DEMO_FRAME_IMPL

// [SECTION] TFrmWidgets

TFrmWidgets::TFrmWidgets(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmWidgets");
  SetCaption("Widgets");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetClientWidth(512);
  SetClientHeight(529);
  SetPosition(poScreenCenter);
  Font().SetName("Tahoma");
  Font().SetHeight(-11);
  SetColor(clBtnFace);
  SetScaled(false);
  SetShowHint(true);
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

// OnClosed runs before caFree, so the main window clears its pointer while the form still exists.
// caFree then has the form free itself once the close completes.
void TFrmWidgets::FormClose(TObject*, TCloseAction& Action) {
  if (OnClosed) OnClosed(this);
  Action = caFree;
}

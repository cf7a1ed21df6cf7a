// The demo's page frames and the free-floating widgets window. Each page is
// a frame created the first time its page is shown; the main window calls
// Init once after parenting it and UpdateVisualStyle whenever the visual
// style changes. Until a page's controls exist it shows its header.
#pragma once

#include <string>

#include "app/DemoStandIns.h"
#include "host/ui/forms.h"

// A page's header panel: top, 35 high, the caption left-justified in
// Verdana 21 pixels bold, (100, 100, 150).
TStyledPanelStandIn* MakeHeaderPanel(TComponent* Owner, TWinControl* Parent, const std::string& Name,
                                     const std::string& Caption);

class TDemoFrame : public TFrame {
public:
  TDemoFrame(TComponent* AOwner, const std::string& HeaderCaption);
  std::string ClassName() const override { return "TDemoFrame"; }
  virtual void Init() { ++FInitCount; }
  virtual void UpdateVisualStyle(TVxVisualStyle VisualStyle, TVxGradientColorStyle GradientColorStyle);
  TStyledPanelStandIn* pnlHeader = nullptr;
  int InitCount() const { return FInitCount; }

private:
  int FInitCount = 0;
};

#define VX_DEMO_FRAME(Name)                                   \
  class Name : public TDemoFrame {                            \
  public:                                                     \
    explicit Name(TComponent* AOwner);                        \
    std::string ClassName() const override { return #Name; } \
  };

VX_DEMO_FRAME(TFmeCustomFraming)
VX_DEMO_FRAME(TFmeTabs)
VX_DEMO_FRAME(TFmeEdits)
VX_DEMO_FRAME(TFmeComboBoxes)
VX_DEMO_FRAME(TFmeListBoxes)
VX_DEMO_FRAME(TFmeCommonControls)
VX_DEMO_FRAME(TFmeButtons)
VX_DEMO_FRAME(TFmeDisplay)
VX_DEMO_FRAME(TFmeReservations)
VX_DEMO_FRAME(TFmeShell)
VX_DEMO_FRAME(TFmeLauncher)
VX_DEMO_FRAME(TFmeSendMessages)

#undef VX_DEMO_FRAME

// The widgets window: a dialog-bordered form that frees itself when closed
// and tells the main window so.
class TFrmWidgets : public TForm {
public:
  explicit TFrmWidgets(TComponent* AOwner);
  std::string ClassName() const override { return "TFrmWidgets"; }
  // Called when the window closes (the main window forgets it).
  TNotifyEvent OnClosed;

private:
  void FormClose(TObject* Sender, TCloseAction& Action);
};

// The host controls on one form: a main menu and a popup menu with image-list
// icons, speed buttons with hints, an edit, a mask edit, a memo with scroll
// bars and push buttons, themed or classic (View > Themes). It runs on the X
// display until closed; given a file name it writes PNGs of the form as
// first presented instead (OUTPUT and OUTPUT with "-classic" before the
// extension) and exits. --headless draws on the headless backend even when
// a display is there, so both pictures can be compared.
//
// usage: x11demo [--headless] [OUTPUT.png]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/wm/backendselect.h"
#include "host/ui/buttons.h"
#include "host/ui/edits.h"
#include "host/ui/extctrls.h"
#include "host/ui/forms.h"
#include "host/wm/headless.h"
#include "host/ui/imglist.h"
#include "host/ui/mask.h"
#include "host/ui/menus.h"
#include "host/ui/stdctrls.h"
#include "host/wm/themes.h"
#include "host/wm/x11backend.h"
#include "tools/pngout.h"

namespace {

void Pump() {
  TMsg msg;
  // Handles queued messages until ProcessMessage returns false, with the count capped at 100000 so
  // a queue that keeps refilling cannot hang the caller; device contexts are freed only once the
  // loop ends.
  for (int i = 0; i < 100000 && Application->ProcessMessage(msg); ++i) {
  }
  FreeDeviceContexts();
}

// Five 16 x 16 icons drawn with shapes on a fuchsia (transparent) ground:
// a page, a folder, a disk, a green tick and a red cross.
TImageList* MakeIcons(TComponent* Owner) {
  auto* images = new TImageList(Owner);
  images->SetSize(16, 16);
  TBitmap strip;
  // 80 x 16 is five 16-pixel cells side by side. Each shape below stays inside its cell (folder
  // 17..31, disk 33..47, tick 51..61, cross 67..77), so icon i sits at x = 16 * i.
  strip.SetSize(16 * 5, 16);
  TCanvas& c = strip.Canvas();
  c.Brush().SetColor(clFuchsia);
  c.FillRect(TRect{0, 0, 80, 16});
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clWhite);
  c.Rectangle(2, 1, 13, 15);
  c.MoveTo(4, 5), c.LineTo(11, 5);
  c.MoveTo(4, 8), c.LineTo(11, 8);
  c.MoveTo(4, 11), c.LineTo(9, 11);
  c.Brush().SetColor(TColor(0x40C8F0));
  c.Rectangle(17, 4, 31, 14);
  c.Rectangle(17, 2, 23, 5);
  c.Brush().SetColor(TColor(0x8C4010));
  c.Rectangle(33, 1, 47, 15);
  c.Brush().SetColor(clWhite);
  c.Rectangle(36, 2, 44, 7);
  c.Pen().SetColor(TColor(0x00A000));
  c.Pen().SetWidth(2);
  c.MoveTo(51, 8), c.LineTo(54, 12), c.LineTo(61, 3);
  c.Pen().SetColor(clRed);
  c.MoveTo(67, 3), c.LineTo(77, 13);
  c.MoveTo(77, 3), c.LineTo(67, 13);
  images->AddMasked(&strip, clFuchsia);
  return images;
}

// Returned by value from BuildForm. It carries the form and the Themes menu item to the caller.
struct TDemoForm {
  TForm* Form = nullptr;
  TMenuItem* Themes = nullptr;
};

TDemoForm BuildForm() {
  TDemoForm d;
  TForm* form = Application->CreateForm<TForm>();
  d.Form = form;
  form->SetCaption("Host controls");
  form->SetBounds(120, 100, 560, 420);
  form->SetShowHint(true);
  TImageList* icons = MakeIcons(form);

  auto* menu = new TMainMenu(form);
  menu->SetImages(icons);
  TMenuItem* file = NewItem("&File", 0, false, true, nullptr);
  TMenuItem* newItem = NewItem("&New", TextToShortCut("Ctrl+N"), false, true, nullptr);
  newItem->SetImageIndex(0);
  TMenuItem* openItem = NewItem("&Open...", TextToShortCut("Ctrl+O"), false, true, nullptr);
  openItem->SetImageIndex(1);
  TMenuItem* saveItem = NewItem("&Save", TextToShortCut("Ctrl+S"), false, false, nullptr);
  saveItem->SetImageIndex(2);
  TMenuItem* exitItem = NewItem("E&xit", TextToShortCut("Alt+F4"), false, true, [form](TObject*) { form->Close(); });
  file->Add({newItem, openItem, saveItem, NewLine(), exitItem});
  TMenuItem* view = NewItem("&View", 0, false, true, nullptr);
  d.Themes = NewItem("&Themes", 0, ThemeServices().Enabled(), true, nullptr);
  // Captures the item pointer rather than d, because d is a local that is returned by value. The
  // check mark is read back from the service after the toggle instead of being flipped locally, so
  // it follows whatever state SetEnabled leaves.
  d.Themes->OnClick = [item = d.Themes](TObject*) {
    ThemeServices().SetEnabled(!ThemeServices().Enabled());
    item->SetChecked(ThemeServices().Enabled());
  };
  view->Add(d.Themes);
  menu->Items()->Add({file, view});
  form->SetMenu(menu);

  auto* popup = new TPopupMenu(form);
  popup->SetImages(icons);
  TMenuItem* ok = NewItem("Looks &good", 0, true, true, nullptr);
  ok->SetImageIndex(3);
  TMenuItem* bad = NewItem("Looks &wrong", 0, false, true, nullptr);
  bad->SetImageIndex(4);
  popup->Items()->Add({ok, bad});
  form->SetPopupMenu(popup);

  // A tool row of speed buttons with the icons and hints.
  auto* tools = new TPanel(form);
  tools->SetAlign(alTop);
  tools->SetHeight(30);
  tools->SetCaption("");
  tools->SetParent(form);
  // Hint i goes with icon i. The loop below takes exactly five entries, matching the five cells
  // drawn in MakeIcons.
  const char* hints[] = {"New page|Starts an empty page", "Open|Opens a file", "Save|Saves the page",
                         "Agree", "Disagree"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new TSpeedButton(form);
    // Buttons are 24 wide with a 2-pixel gap: button 4 spans x 108..132. At y 3 they leave 3
    // pixels below them in the 30-high panel.
    b->SetBounds(4 + i * 26, 3, 24, 24);
    b->SetFlat(true);
    TBitmap glyph;
    icons->GetBitmap(i, &glyph);
    b->SetGlyph(&glyph);
    b->SetHint(hints[i]);
    b->SetParent(tools);
  }

  // Each label is owned by the form and parented to it, the same pattern the other controls
  // follow.
  auto addLabel = [form](int x, int y, const char* caption) {
    auto* l = new TLabel(form);
    l->SetCaption(caption);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetParent(form);
  };
  addLabel(12, 44, "&Name:");
  auto* edit = new TEdit(form);
  edit->SetBounds(110, 40, 200, 22);
  edit->SetTextHint("Type a name");
  edit->SetParent(form);
  addLabel(12, 74, "Amount:");
  auto* amount = new TMaskEdit(form);
  amount->SetBounds(110, 70, 120, 22);
  amount->SetEditMask("#,###.##;1;0");
  amount->SetParent(form);

  auto* memo = new TMemo(form);
  memo->SetBounds(12, 104, 400, 200);
  memo->SetScrollBars(ssBoth);
  // Wrapping is turned off so the long lines overflow the width. The horizontal scroll bar has
  // something to scroll, and the 60 lines overflow the height for the vertical one.
  memo->SetWordWrap(false);
  std::string text;
  for (int i = 1; i <= 60; ++i)
    text += "Line " + std::to_string(i) + ": the memo scrolls both ways when its lines are longer than its width.\n";
  memo->SetText(text);
  memo->SetParent(form);

  auto* okButton = new TButton(form);
  okButton->SetCaption("OK");
  okButton->SetDefault(true);
  okButton->SetBounds(430, 104, 100, 28);
  okButton->SetParent(form);
  auto* cancel = new TButton(form);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  cancel->SetBounds(430, 140, 100, 28);
  cancel->SetParent(form);
  auto* disabled = new TButton(form);
  disabled->SetCaption("Disabled");
  disabled->SetEnabled(false);
  disabled->SetBounds(430, 176, 100, 28);
  disabled->SetParent(form);
  // Input focus starts in the name edit rather than in the first control created.
  form->SetActiveControl(edit);
  // The window's icon: the image list's folder.
  icons->GetIcon(1, *form->Icon());
  return d;
}

std::string WithSuffix(const std::string& path, const std::string& suffix) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot that comes before the last slash belongs to a directory name, not an extension. For
  // example, "out.d/shot" gives "out.d/shot-classic", "shot" gives "shot-classic", and
  // "out/shot.png" gives "out/shot-classic.png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    // Any argument other than --headless is taken as the output path, so the last one wins.
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    else output = argv[i];
  }
  int status = 0;
  {
    // The inner block destroys the backend, after ResetState, before main returns the status.
    TProgramBackend backend(headless);
    // With no X display and no output file there is nothing to show or write, so the program stops
    // with status 1.
    if (!backend.IsX11() && !output) {
      const char* display = std::getenv("DISPLAY");
      std::fprintf(stderr, "x11demo: cannot open the X display %s\n", display ? display : "(DISPLAY is not set)");
      return 1;
    }
    Application->Initialize();
    Application->SetTitle("Host controls");
    TDemoForm demo = BuildForm();
    TForm* form = demo.Form;
    if (output) {
      form->Show();
      auto shoot = [&](const std::string& path) {
        // Pending messages are handled first, so the picture is taken after the form has finished
        // painting in its current theme.
        Pump();
        TSurface shot;
        // The capture call depends on the concrete backend. If the backend is neither type, shot
        // stays default-constructed and is still passed to WritePng.
        if (auto* x11 = dynamic_cast<TX11Backend*>(&backend.Get())) {
          shot = x11->PresentedImage(form->Handle());
        } else if (auto* h = dynamic_cast<THeadlessBackend*>(&backend.Get())) {
          shot = h->ReadPixels(form->Handle());
        }
        if (!WritePng(shot, path)) {
          std::fprintf(stderr, "x11demo: could not write %s\n", path.c_str());
          // A failed write sets status to 1 but does not stop the second capture.
          status = 1;
        } else {
          std::printf("Wrote %s (%dx%d)\n", path.c_str(), shot.Width(), shot.Height());
        }
      };
      // Saves the current theme state, forces themed and then classic for the two pictures, and
      // restores the saved state afterwards.
      const bool themed = ThemeServices().Enabled();
      ThemeServices().SetEnabled(true);
      shoot(output);
      ThemeServices().SetEnabled(false);
      shoot(WithSuffix(output, "-classic"));
      ThemeServices().SetEnabled(themed);
    } else {
      Application->Run();
    }
    Application->ResetState();
  }
  return status;
}

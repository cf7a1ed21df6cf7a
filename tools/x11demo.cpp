// A form with a few panels on the X display, running until it is closed; or,
// given a file name, a PNG of the form as first presented, then it exits.
// Without a display the picture still comes, from the headless backend.
//
// usage: x11demo [OUTPUT.png]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/gfx/imageio.h"
#include "host/ui/backendselect.h"
#include "host/ui/extctrls.h"
#include "host/ui/forms.h"
#include "host/ui/headless.h"
#include "host/ui/x11backend.h"

namespace {

TPanel* AddPanel(TForm* form, TAlign align, int size, const std::string& caption, TColor color) {
  auto* panel = new TPanel(form);
  if (align == alTop || align == alBottom) panel->SetHeight(size);
  if (align == alLeft || align == alRight) panel->SetWidth(size);
  panel->SetAlign(align);
  panel->SetCaption(caption);
  panel->SetColor(color);
  panel->SetParent(form);
  return panel;
}

bool WritePng(const TSurface& image, const char* path) {
  const std::vector<uint8_t> bytes = EncodePng(image, false);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* output = argc > 1 ? argv[1] : nullptr;
  int status = 0;
  {
    TProgramBackend backend;
    if (!backend.IsX11() && !output) {
      const char* display = std::getenv("DISPLAY");
      std::fprintf(stderr, "x11demo: cannot open the X display %s\n", display ? display : "(DISPLAY is not set)");
      return 1;
    }
    TForm* form = Application->CreateForm<TForm>();
    form->SetCaption("Panels");
    form->SetBounds(120, 100, 520, 360);
    AddPanel(form, alTop, 44, "Tool bar (alTop)", clBtnFace);
    AddPanel(form, alBottom, 26, "Status (alBottom)", clBtnFace)->SetBevelOuter(bvLowered);
    AddPanel(form, alLeft, 140, "alLeft", TColor(0x00E0C8B0));
    TPanel* client = AddPanel(form, alClient, 0, "alClient", clWindow);
    client->SetBevelInner(bvLowered);
    client->SetBevelWidth(2);

    if (output) {
      form->Show();
      ProcessPendingMessages();
      TSurface shot;
      if (auto* x11 = dynamic_cast<TX11Backend*>(&backend.Get())) {
        shot = x11->PresentedImage(form->Handle());
      } else if (auto* headless = dynamic_cast<THeadlessBackend*>(&backend.Get())) {
        shot = headless->ReadPixels(form->Handle());
      }
      if (shot.IsEmpty() || !WritePng(shot, output)) {
        std::fprintf(stderr, "x11demo: could not write %s\n", output);
        status = 1;
      } else {
        std::printf("Wrote %s (%dx%d)\n", output, shot.Width(), shot.Height());
      }
    } else {
      Application->Run();
    }
    Application->ResetState();
  }
  return status;
}

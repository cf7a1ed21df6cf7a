// Pictures of the demo without a display: builds the main window on the
// headless backend, visits every catalogue page in each of the five visual
// style choices and writes one PNG per page and style:
//
//   demoshots FOLDER        -> FOLDER/<page>-<style>.png
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/MainForm.h"
#include "host/wm/backendselect.h"
#include "host/wm/headless.h"
#include "host/wm/themes.h"
#include "tools/pngout.h"

namespace {

void Pump() {
  TMsg msg;
  for (int i = 0; i < 10000 && Application->ProcessMessage(msg); ++i) {
  }
  FreeDeviceContexts();
}

// The items of the "Visual Styles" group that pick a style, with file-name
// suffixes.
struct TStyleChoice {
  int Item;
  const char* Name;
};
constexpr TStyleChoice StyleChoices[] = {
    {0, "classic"}, {1, "xp"}, {3, "gradient-system"}, {4, "gradient-office"}, {5, "gradient-custom"}};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: demoshots FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int status = 0;
  {
    TProgramBackend program(/*preferHeadless=*/true);
    auto& backend = dynamic_cast<THeadlessBackend&>(program.Get());
    backend.SetMonitors({{{0, 0, 1280, 800}, {0, 0, 1280, 800}, true}});
    // Errors are printed, never shown in a dialog nobody could close.
    ShowExceptionHook = [](TObject*, const Exception& E) { std::fprintf(stderr, "demoshots: %s\n", E.Message().c_str()); };
    Application->SetTitle("Vexa Components 6 Demo");
    // As in the program: the desktop offers themes.
    ThemeServices().SetAvailable(true);
    Application->CreateForm(frmMain);
    frmMain->Show();
    Pump();
    int written = 0;
    for (const TStyleChoice& style : StyleChoices) {
      frmMain->grpVisualStyles->ClickItem(style.Item);
      for (int tag = 0; tag < DemoPageCount; ++tag) {
        frmMain->PageActions[size_t(tag)]->Execute();
        // The widgets window is a page of its own; close it so it does not
        // cover the next pictures.
        if (frmMain->FWidgetsForm) {
          Pump();
          const std::string widgets = (folder / (std::string("WidgetsWindow-") + style.Name + ".png")).string();
          if (WritePng(backend.ReadPixels(frmMain->FWidgetsForm->Handle()), widgets)) ++written;
          frmMain->FWidgetsForm->Close();
        }
        Pump();
        const std::string file =
            (folder / (std::string(DemoCatalogue[size_t(tag)].SheetName + 3) + "-" + style.Name + ".png")).string();
        if (!WritePng(backend.ReadPixels(frmMain->Handle()), file)) {
          std::fprintf(stderr, "demoshots: could not write %s\n", file.c_str());
          status = 1;
        } else {
          ++written;
        }
      }
    }
    std::printf("Wrote %d pictures to %s\n", written, folder.string().c_str());
    Application->ResetState();
  }
  return status;
}

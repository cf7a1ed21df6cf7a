// The demo program: the application titled "Vexa Components 6 Demo" with
// its main window, on X11 when a display can be opened, else headless.
#include "app/MainForm.h"
#include "host/wm/backendselect.h"

int main() {
  TProgramBackend backend;
  Application->Initialize();
  Application->SetTitle("Vexa Components 6 Demo");
  Application->CreateForm(frmMain);
  Application->Run();
  Application->ResetState();
  return 0;
}

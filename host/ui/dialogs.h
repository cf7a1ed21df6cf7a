// Message dialogs drawn with our own controls: ShowMessage, MessageDlg,
// CreateMessageDialog and a MessageBox with the window system's button
// sets, plus the application's exception box built on them.
#pragma once

#include <string>

#include "host/core/set.h"
#include "host/ui/forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The dialog's caption for a type ("Warning", "Error", "Information",
// "Confirm"); mtCustom: the application's title.
std::string MsgDlgCaption(TMsgDlgType DlgType);
// The caption of a button ("&Yes", "OK", ...) and the modal result it gives.
std::string MsgDlgButtonCaption(TMsgDlgBtn Button);
TModalResult MsgDlgButtonResult(TMsgDlgBtn Button);

// A hidden form holding the icon, the message (wrapped to a readable width)
// and one button per member of Buttons in the order of TMsgDlgBtn. The
// default button is DefaultButton when it is among Buttons, else OK, Yes,
// or the first; Escape gives Cancel's result (No's, then OK's when there is
// no Cancel). The caller owns the form. The message label is named
// "Message" and each button after its result ("Yes", "No", "OK", ...).
TForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton);
TForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// Shows the dialog modally, centred on the screen; returns the modal result
// of the button pressed (mrCancel when closed otherwise).
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                        TMsgDlgBtn DefaultButton);
// An information-less dialog with an OK button, captioned by the
// application's title.
void ShowMessage(const std::string& Msg);

// The window system's message box: the button set and icon come from
// Flags (MB_OK ... MB_RETRYCANCEL, MB_ICON*); returns IDOK ... IDNO.
constexpr UINT MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFBUTTON1 = 0x000,
               MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
int MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags);

// The application's exception box: an error dialog captioned by the
// application's title. TApplication::Initialize installs it as
// ShowExceptionHook.
void ShowExceptionDialog(TObject* Sender, const Exception& E);

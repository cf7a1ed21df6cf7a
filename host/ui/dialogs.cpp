// Message dialogs: a form built from an icon, a word-wrapped label and a
// row of push buttons, shown modally.
#include "host/ui/dialogs.h"

#include <algorithm>
#include <vector>

#include "host/gfx/text.h"
#include "host/ui/stdctrls.h"

namespace {

// The type's symbol in a 32 x 32 square: a yellow triangle with "!" for
// warnings, a red disc with a cross for errors, a blue disc with "i" or "?".
class TDialogIcon : public TGraphicControl {
public:
  // Draws a fixed 32 x 32 symbol for the dialog type from filled polygon or ellipse shapes with a
  // one-character glyph centred on top; mtCustom draws nothing.
  TDialogIcon(TComponent* AOwner, TMsgDlgType Type) : TGraphicControl(AOwner), FType(Type) {
    SetBounds(0, 0, 32, 32);
  }
  std::string ClassName() const override { return "TDialogIcon"; }
  TMsgDlgType Type() const { return FType; }

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    // With the pen cleared, the shapes are filled without an outline.
    c->Pen().SetStyle(psClear);
    c->Brush().SetStyle(bsSolid);
    std::string symbol;
    TColor ink = clWhite;
    switch (FType) {
      case mtWarning: {
        c->Brush().SetColor(TColor(0x00C8FF));  // amber
        const TPoint tri[] = {{16, 1}, {31, 30}, {1, 30}};
        c->Polygon(tri);
        symbol = "!";
        ink = clBlack;
        break;
      }
      case mtError:
        c->Brush().SetColor(TColor(0x2020D0));
        c->Ellipse(1, 1, 32, 32);
        symbol = "\xC3\x97";  // multiplication sign
        break;
      case mtInformation:
        c->Brush().SetColor(TColor(0xC06020));
        c->Ellipse(1, 1, 32, 32);
        symbol = "i";
        break;
      case mtConfirmation:
        c->Brush().SetColor(TColor(0xC06020));
        c->Ellipse(1, 1, 32, 32);
        symbol = "?";
        break;
      case mtCustom:
        return;
    }
    // A clear brush lets the glyph be drawn over the shape without painting a background box.
    c->Brush().SetStyle(bsClear);
    c->Font().SetName("DejaVu Sans");
    c->Font().SetHeight(-20);
    c->Font().SetStyle({fsBold});
    c->Font().SetColor(ink);
    // For warnings the glyph box starts 6 pixels down, lowering the "!" into the triangle's wider
    // lower part.
    TRect r{0, FType == mtWarning ? 6 : 1, 32, 32};
    DrawText(*c, symbol, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

private:
  TMsgDlgType FType;
};

// The dialog's form: the close box (and Alt+F4) give the cancel button's
// result; without a cancel-like button the dialog has no close box and
// closing it that way does nothing, so the result is always a button's.
class TMessageForm : public TForm {
public:
  explicit TMessageForm(TComponent* AOwner) : TForm(AOwner) {}
  std::string ClassName() const override { return "TMessageForm"; }
  // mrNone means there is no cancel-like button, and WMClose then ignores the close request.
  TModalResult CloseResult = mrNone;

protected:
  void WMClose(TMessage& Message) override {
    if (CloseResult == mrNone) return;
    // A modal form ends its ShowModal loop by taking the result; a non-modal form closes normally.
    if (Modal()) SetModalResult(CloseResult);
    else TForm::WMClose(Message);
  }
};

const char* const ButtonNames[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore",
                                   "All", "NoToAll", "YesToAll", "Help", "Close"};

constexpr int Margin = 12;
constexpr int IconSize = 32;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 8;
constexpr int MaxTextWidth = 420;

}  // namespace

std::string MsgDlgCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: break;
  }
  // With no Application object the caption is empty.
  return Application ? Application->Title() : std::string();
}

std::string MsgDlgButtonCaption(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return "&Yes";
    case mbNo: return "&No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "&Abort";
    case mbRetry: return "&Retry";
    case mbIgnore: return "&Ignore";
    case mbAll: return "&All";
    case mbNoToAll: return "N&o to All";
    case mbYesToAll: return "Yes to &All";
    case mbHelp: return "&Help";
    case mbClose: return "&Close";
  }
  // Values outside the enum get an empty caption.
  return {};
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // Help is given no modal result.
    case mbHelp: return mrNone;
    case mbClose: return mrClose;
  }
  return mrNone;
}

TForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  TMsgDlgBtn def = mbOK;
  // OK is the default when present, then Yes. Otherwise mbHelp is passed, and BuildMessageDialog
  // replaces it with the first button when Help is absent.
  if (!Buttons.Contains(mbOK)) def = Buttons.Contains(mbYes) ? mbYes : mbHelp;
  return CreateMessageDialog(Msg, DlgType, Buttons, def);
}

namespace {

// Builds the dialog with the buttons in Order (left to right).
TForm* BuildMessageDialog(const std::string& Msg, TMsgDlgType DlgType, std::vector<TMsgDlgBtn> kinds,
                          TMsgDlgBtn DefaultButton) {
  // An empty button list still gets a single OK button.
  if (kinds.empty()) kinds = {mbOK};
  TMsgDlgButtons Buttons;
  for (TMsgDlgBtn k : kinds) Buttons.Include(k);
  auto* form = new TMessageForm(Application);
  try {
    form->SetBorderStyle(bsDialog);
    form->SetCaption(MsgDlgCaption(DlgType));
    form->SetPosition(poScreenCenter);
    form->Font().Assign(Screen->MenuFont());

    // Measure the message on the form's font, wrapped to a readable width.
    TBitmap measure;
    // The 1 x 1 bitmap exists only to provide a canvas with the form's font for measuring.
    measure.SetSize(1, 1);
    measure.Canvas().Font().Assign(&form->Font());
    TRect textRect{0, 0, MaxTextWidth, 0};
    // DT_CALCRECT measures instead of drawing: it wraps Msg within the 420-pixel width and writes
    // the wrapped text's extent back into textRect's right and bottom, which size the label and
    // the form below.
    DrawText(measure.Canvas(), Msg, textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);

    // mtCustom has no icon, so the label starts at the left margin.
    const bool hasIcon = DlgType != mtCustom;
    int left = Margin;
    if (hasIcon) {
      auto* icon = new TDialogIcon(form, DlgType);
      icon->SetName("Image");
      icon->SetBounds(Margin, Margin, IconSize, IconSize);
      icon->SetParent(form);
      left += IconSize + Margin;
    }
    auto* label = new TLabel(form);
    label->SetName("Message");
    label->SetShowAccelChar(false);
    label->SetWordWrap(true);
    label->SetAutoSize(false);
    label->SetCaption(Msg);
    // A message taller than the screen is cut, so the buttons stay on it.
    const int textHeight = std::min(textRect.Height(), std::max(3 * IconSize, Screen->WorkAreaHeight() - 160));
    // Short text is centred beside the icon. A 16-pixel line gets top 12 + (32 - 16) / 2 = 20.
    const int textTop = Margin + (hasIcon && textHeight < IconSize ? (IconSize - textHeight) / 2 : 0);
    label->SetBounds(left, textTop, textRect.Width() + 1, textHeight);
    label->SetParent(form);

    // The requested default falls back to the leftmost button when it is not shown. For {Abort,
    // Ignore} the shorter CreateMessageDialog passes mbHelp, so Abort becomes the default.
    if (!Buttons.Contains(DefaultButton)) DefaultButton = kinds.front();
    TMsgDlgBtn cancel = kinds.front();
    bool haveCancel = false;
    // The first of Cancel, No, OK and Close that is present becomes the Escape button and the
    // close-box result. For {Yes, No} closing gives mrNo; {Abort, Retry, Ignore} has no such
    // button, so the form loses its close box.
    for (TMsgDlgBtn k : {mbCancel, mbNo, mbOK, mbClose}) {
      if (Buttons.Contains(k)) {
        cancel = k;
        haveCancel = true;
        break;
      }
    }

    // Three buttons give 3 * 75 + 2 * 8 = 241 pixels.
    const int rowWidth = int(kinds.size()) * ButtonWidth + int(kinds.size() - 1) * ButtonSpacing;
    const int contentRight = left + textRect.Width();
    // With an icon and text wrapped to 420, the text's right edge is 56 + 420 = 476. The button
    // row needs only 241 + 12 = 253, so the client width is 476 + 12 = 488 and the row starts at x
    // = (488 - 241) / 2 = 123.
    const int clientWidth = std::max(contentRight, rowWidth + Margin) + Margin;
    // The icon's bottom also counts, so one-line text beside it cannot pull the buttons up over
    // the icon.
    const int contentBottom = std::max(textTop + textHeight, hasIcon ? Margin + IconSize : 0);
    // The buttons sit 16 pixels below the lower of the text and the icon.
    const int buttonTop = contentBottom + Margin + 4;
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(buttonTop + ButtonHeight + Margin);

    int x = (clientWidth - rowWidth) / 2;
    TButton* defaultButton = nullptr;
    for (TMsgDlgBtn k : kinds) {
      auto* button = new TButton(form);
      // ButtonNames is indexed by the enum's value, so its entries must stay in TMsgDlgBtn's
      // order.
      button->SetName(ButtonNames[k]);
      button->SetCaption(MsgDlgButtonCaption(k));
      button->SetModalResult(MsgDlgButtonResult(k));
      if (k == DefaultButton) {
        button->SetDefault(true);
        defaultButton = button;
      }
      if (haveCancel && k == cancel) button->SetCancel(true);
      button->SetBounds(x, buttonTop, ButtonWidth, ButtonHeight);
      button->SetParent(form);
      x += ButtonWidth + ButtonSpacing;
    }
    // The default button gets the focus when the dialog opens.
    if (defaultButton) form->SetActiveControl(defaultButton);
    if (haveCancel) {
      // TMessageForm::WMClose reads CloseResult, so the close box and Alt+F4 end the dialog with
      // the Escape button's result.
      form->CloseResult = MsgDlgButtonResult(cancel);
    } else {
      form->SetBorderIcons({});
    }
  } catch (...) {
    // The form is deleted before the exception is rethrown, because the caller never receives it.
    // The controls it owns go with it.
    delete form;
    throw;
  }
  return form;
}

}  // namespace

TForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton) {
  std::vector<TMsgDlgBtn> kinds;
  // Walking the enum range puts the buttons in TMsgDlgBtn order, not in the order the set was
  // written.
  for (int b = mbYes; b <= mbClose; ++b)
    if (Buttons.Contains(TMsgDlgBtn(b))) kinds.push_back(TMsgDlgBtn(b));
  return BuildMessageDialog(Msg, DlgType, kinds, DefaultButton);
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  TMsgDlgBtn def = mbOK;
  if (!Buttons.Contains(mbOK)) def = Buttons.Contains(mbYes) ? mbYes : mbHelp;
  return MessageDlg(Msg, DlgType, Buttons, HelpCtx, def);
}

// The help context is not used.
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int,
                        TMsgDlgBtn DefaultButton) {
  // The unique_ptr deletes the form once ShowModal returns, after its result has been taken.
  std::unique_ptr<TForm> form(CreateMessageDialog(Msg, DlgType, Buttons, DefaultButton));
  return form->ShowModal();
}

void ShowMessage(const std::string& Msg) {
  std::unique_ptr<TForm> form(CreateMessageDialog(Msg, mtCustom, {mbOK}));
  form->ShowModal();
}

int MessageBox(HWND, const std::string& Text, const std::string& Caption, UINT Flags) {
  // The button sets in the window system's left-to-right order, which
  // MB_DEFBUTTONn counts in.
  std::vector<TMsgDlgBtn> kinds;
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: kinds = {mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: kinds = {mbAbort, mbRetry, mbIgnore}; break;
    case MB_YESNOCANCEL: kinds = {mbYes, mbNo, mbCancel}; break;
    case MB_YESNO: kinds = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: kinds = {mbRetry, mbCancel}; break;
    default: kinds = {mbOK}; break;
  }
  TMsgDlgType type = mtCustom;
  switch (Flags & MB_ICONMASK) {
    case MB_ICONHAND: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: type = mtWarning; break;
    case MB_ICONASTERISK: type = mtInformation; break;
    default: break;
  }
  // MB_DEFBUTTONn is shifted down to a zero-based index and clamped to the last button.
  // MB_DEFBUTTON2 gives 0x100 >> 8 = 1, while MB_DEFBUTTON3 on a one-button set gives min(0, 2) =
  // 0.
  const size_t defIndex = std::min(kinds.size() - 1, size_t((Flags & MB_DEFMASK) >> 8));
  std::unique_ptr<TForm> form(BuildMessageDialog(Text, type, kinds, kinds[defIndex]));
  // An empty caption becomes MsgDlgCaption(mtError), replacing the caption BuildMessageDialog set
  // from the icon type.
  form->SetCaption(Caption.empty() ? MsgDlgCaption(mtError) : Caption);
  return form->ShowModal();
}

void ShowExceptionDialog(TObject*, const Exception& E) {
  std::string text = E.Message();
  // A full stop is appended only when the last byte compares greater than '.'. So "failed" becomes
  // "failed.", while a text ending in "." or ")" is kept as is.
  if (!text.empty() && text.back() > '.') text += '.';
  std::unique_ptr<TForm> form(CreateMessageDialog(text, mtError, {mbOK}));
  // The "Error" caption that mtError set is overwritten with the application's title, or left
  // empty when there is no Application.
  form->SetCaption(Application ? Application->Title() : std::string());
  form->ShowModal();
}

// Shared pieces of the control tests: an event log, message spies, and
// small control classes that paint a solid colour.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/ui/controls.h"
#include "host/ui/extctrls.h"
#include "host/ui/forms.h"
#include "host/ui/testkit.h"

namespace ctltest {

// Names only the messages the tests spy on; for any other value the result is "0x" followed by
// std::to_string(msg), which expectations must rebuild the same way.
inline std::string MsgName(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_MOUSELEAVE: return "WM_MOUSELEAVE";
    case WM_CONTEXTMENU: return "WM_CONTEXTMENU";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_PAINT: return "WM_PAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case CN_KEYDOWN: return "CN_KEYDOWN";
    case CN_CHAR: return "CN_CHAR";
    case CM_MOUSEENTER: return "CM_MOUSEENTER";
    case CM_MOUSELEAVE: return "CM_MOUSELEAVE";
    case CM_ENTER: return "CM_ENTER";
    case CM_EXIT: return "CM_EXIT";
    case CM_FOCUSCHANGED: return "CM_FOCUSCHANGED";
    case CM_DIALOGKEY: return "CM_DIALOGKEY";
    case CM_DIALOGCHAR: return "CM_DIALOGCHAR";
    case CM_CHILDKEY: return "CM_CHILDKEY";
    case CM_COLORCHANGED: return "CM_COLORCHANGED";
    case CM_PARENTCOLORCHANGED: return "CM_PARENTCOLORCHANGED";
    case CM_FONTCHANGED: return "CM_FONTCHANGED";
    case CM_PARENTFONTCHANGED: return "CM_PARENTFONTCHANGED";
    case CM_TEXTCHANGED: return "CM_TEXTCHANGED";
    case CM_ENABLEDCHANGED: return "CM_ENABLEDCHANGED";
    case CM_VISIBLECHANGED: return "CM_VISIBLECHANGED";
    case CM_SHOWINGCHANGED: return "CM_SHOWINGCHANGED";
    case CM_CURSORCHANGED: return "CM_CURSORCHANGED";
    case CM_CONTROLLISTCHANGE: return "CM_CONTROLLISTCHANGE";
    case CM_CONTROLCHANGE: return "CM_CONTROLCHANGE";
    case CM_SHOWHINTCHANGED: return "CM_SHOWHINTCHANGED";
    case CM_PARENTSHOWHINTCHANGED: return "CM_PARENTSHOWHINTCHANGED";
    case CM_RECREATEWND: return "CM_RECREATEWND";
    case CM_CANCELMODE: return "CM_CANCELMODE";
    case CM_MOUSEWHEEL: return "CM_MOUSEWHEEL";
    default: return "0x" + std::to_string(msg);
  }
}

// A list of "who:what" lines.
class TLog {
public:
  void Add(const std::string& line) { FLines.push_back(line); }
  const std::vector<std::string>& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }
  // Only the lines that start with prefix.
  std::vector<std::string> With(const std::string& prefix) const {
    // rfind with position 0 checks only for a match at the start, so an empty prefix returns every
    // line.
    std::vector<std::string> out;
    for (const auto& l : FLines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  bool Contains(const std::string& line) const {
    for (const auto& l : FLines)
      if (l == line) return true;
    return false;
  }

private:
  std::vector<std::string> FLines;
};

// Logs the messages of a set that reach a control's WindowProc, as
// "name:MSG", then passes them on.
inline void Spy(TControl* control, const std::string& name, TLog& log, std::set<UINT> messages) {
  // The previous procedure is captured by value and called after logging, so spies stack. Because
  // each control logs before its handler passes the message down, a parent's line always comes
  // before the lines it causes in its children.
  TWndMethod previous = control->WindowProc;
  // log is held by reference and must outlive any message that reaches the control; the set of
  // messages is copied.
  control->WindowProc = [previous, name, &log, messages](TMessage& m) {
    if (messages.count(m.Msg)) log.Add(name + ":" + MsgName(m.Msg));
    previous(m);
  };
}

// Records the standard mouse events of a control as "name:Event".
inline void RecordMouse(TControl* control, const std::string& name, TLog& log) {
  // A right double-click at (3,4) on a control named "box" logs "box:MouseDownR(double)@3,4"; the
  // left button adds no letter. These assignments replace any handlers already set.
  control->OnMouseDown = [name, &log](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    log.Add(name + ":MouseDown" + (b == mbRight ? "R" : b == mbMiddle ? "M" : "") +
            (s.Contains(ssDouble) ? "(double)" : "") + "@" + std::to_string(x) + "," + std::to_string(y));
  };
  // Unlike MouseDown, the shift state is not recorded here.
  control->OnMouseUp = [name, &log](TObject*, TMouseButton b, TShiftState, int x, int y) {
    log.Add(name + ":MouseUp" + (b == mbRight ? "R" : b == mbMiddle ? "M" : "") + "@" + std::to_string(x) +
            "," + std::to_string(y));
  };
  control->OnClick = [name, &log](TObject*) { log.Add(name + ":Click"); };
  control->OnDblClick = [name, &log](TObject*) { log.Add(name + ":DblClick"); };
  control->OnMouseEnter = [name, &log](TObject*) { log.Add(name + ":Enter"); };
  control->OnMouseLeave = [name, &log](TObject*) { log.Add(name + ":Leave"); };
}

// A windowless control that fills itself with Color and counts its paints.
class TSolidGraphic : public TGraphicControl {
public:
  // csOpaque keeps the parent's erase away from the control's area, which the opaque-erase test
  // depends on; clLime is the default that the tests expect.
  explicit TSolidGraphic(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle += csOpaque;
    SetColor(clLime);
  }
  int Paints = 0;
  // The canvas clip seen by the latest Paint, so tests can check that painting was limited to the
  // control.
  TRect LastClip{};

protected:
  void Paint() override {
    ++Paints;
    TCanvas* c = Canvas();
    LastClip = c->ClipRect();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    // Fills the whole control every time, so any stale pixel in its bounds shows up as a failure.
    c->FillRect({0, 0, Width(), Height()});
  }
};

// A windowed control that can take the focus and fills itself with Color.
class TSolidBox : public TCustomControl {
public:
  // TabStop lets the box take the focus; clAqua is the colour the tests expect by default.
  explicit TSolidBox(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clAqua);
  }
  int Paints = 0;
  // Returned for WM_GETDLGCODE before the base class sees the message; 0 by default.
  LRESULT DlgCode = 0;  // what WM_GETDLGCODE answers

  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_GETDLGCODE) {
      m.Result = DlgCode;
      return;
    }
    TCustomControl::Dispatch(m);
  }

protected:
  void Paint() override {
    ++Paints;
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    // Fills only the client rect; with a border width set, the ring outside it is non-client and
    // drawn elsewhere, as the border test shows.
    c->FillRect(ClientRect());
  }
};

}  // namespace ctltest

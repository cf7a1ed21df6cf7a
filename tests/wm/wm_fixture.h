// Shared pieces of the window-manager tests: a target that records every
// message it gets (and can paint itself in a colour), and a fixture that owns
// the headless screen and makes windows.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/gfx/graphics.h"
#include "host/wm/headless.h"
#include "host/wm/winapi.h"

// One record per message a TRecorder receives: the recorder's name and the message with both
// parameters, taken before any Handler or default processing can change them.
struct TLogEntry {
  std::string Window;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
};

// Gives Seq short names for the messages the tests look for; any other code comes out as "0x" and
// at least four upper-case hex digits, so 0x401 becomes "0x0401".
inline std::string MessageName(UINT msg) {
  static const std::map<UINT, std::string> names = {
      {WM_CREATE, "CREATE"}, {WM_DESTROY, "DESTROY"}, {WM_MOVE, "MOVE"}, {WM_SIZE, "SIZE"},
      {WM_ACTIVATE, "ACTIVATE"}, {WM_SETFOCUS, "SETFOCUS"}, {WM_KILLFOCUS, "KILLFOCUS"},
      {WM_PAINT, "PAINT"}, {WM_ERASEBKGND, "ERASEBKGND"}, {WM_SHOWWINDOW, "SHOWWINDOW"},
      {WM_ACTIVATEAPP, "ACTIVATEAPP"}, {WM_SETCURSOR, "SETCURSOR"}, {WM_MOUSEACTIVATE, "MOUSEACTIVATE"},
      {WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"},
      {WM_NCCREATE, "NCCREATE"}, {WM_NCDESTROY, "NCDESTROY"}, {WM_NCCALCSIZE, "NCCALCSIZE"},
      {WM_NCHITTEST, "NCHITTEST"}, {WM_NCPAINT, "NCPAINT"}, {WM_NCACTIVATE, "NCACTIVATE"},
      {WM_KEYDOWN, "KEYDOWN"}, {WM_KEYUP, "KEYUP"}, {WM_CHAR, "CHAR"}, {WM_SYSKEYDOWN, "SYSKEYDOWN"},
      {WM_SYSKEYUP, "SYSKEYUP"}, {WM_SYSCHAR, "SYSCHAR"}, {WM_TIMER, "TIMER"},
      {WM_MOUSEMOVE, "MOUSEMOVE"}, {WM_LBUTTONDOWN, "LBUTTONDOWN"}, {WM_LBUTTONUP, "LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "RBUTTONDOWN"}, {WM_RBUTTONUP, "RBUTTONUP"},
      {WM_RBUTTONDBLCLK, "RBUTTONDBLCLK"}, {WM_MOUSEWHEEL, "MOUSEWHEEL"},
      {WM_CAPTURECHANGED, "CAPTURECHANGED"}, {WM_MOUSELEAVE, "MOUSELEAVE"}, {WM_MOUSEHOVER, "MOUSEHOVER"},
      {WM_NCMOUSEMOVE, "NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "NCLBUTTONDOWN"}, {WM_NCLBUTTONUP, "NCLBUTTONUP"},
      {WM_NCLBUTTONDBLCLK, "NCLBUTTONDBLCLK"}, {WM_STYLECHANGING, "STYLECHANGING"},
      {WM_STYLECHANGED, "STYLECHANGED"}, {WM_GETMINMAXINFO, "GETMINMAXINFO"}, {WM_CLOSE, "CLOSE"},
      {WM_SYSCOMMAND, "SYSCOMMAND"}, {WM_ENABLE, "ENABLE"}, {WM_CANCELMODE, "CANCELMODE"},
      {WM_SETTEXT, "SETTEXT"}, {WM_GETTEXT, "GETTEXT"}, {WM_PRINTCLIENT, "PRINTCLIENT"}, {WM_PRINT, "PRINT"},
  };
  auto it = names.find(msg);
  if (it != names.end()) return it->second;
  return "0x" + [&] {
    char buf[16];
    snprintf(buf, sizeof buf, "%04X", msg);
    return std::string(buf);
  }();
}

// Records every message and passes it on to a handler, then to the default
// processing. With PaintColor set it paints its whole client area in it
// (WM_PAINT through BeginPaint, WM_PRINTCLIENT into the given DC).
class TRecorder : public IWindowTarget {
public:
  TRecorder(std::string name, std::vector<TLogEntry>* log) : Name(std::move(name)), Log(log) {}

  // The message is logged first, so even one that a Handler consumes shows up in Log. A Handler
  // that returns true ends processing: no PaintColor painting and no DefWindowProc.
  void WindowMessage(HWND hwnd, TMessage& m) override {
    Log->push_back({Name, m.Msg, m.WParam, m.LParam});
    if (Handler && Handler(hwnd, m)) return;
    // Painting goes through BeginPaint and EndPaint so the update rectangle and erase flag are
    // recorded in LastPaintRect and LastPaintErase. The fill covers the whole client area, so
    // whatever changes on screen is decided by the DC's clip.
    if (m.Msg == WM_PAINT && PaintColor != clNone) {
      TPaintStruct ps;
      HDC dc = BeginPaint(hwnd, ps);
      LastPaintRect = ps.rcPaint;
      LastPaintErase = ps.fErase != 0;
      ++Paints;
      TRect client;
      GetClientRect(hwnd, client);
      dc->Brush().SetColor(PaintColor);
      dc->FillRect(client);
      EndPaint(hwnd, ps);
      return;
    }
    if (m.Msg == WM_PRINTCLIENT && PaintColor != clNone) {
      TRect client;
      GetClientRect(hwnd, client);
      // WM_PRINTCLIENT carries the target DC in WParam; nothing is validated and no paint is
      // counted.
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      dc->Brush().SetColor(PaintColor);
      dc->FillRect(client);
      return;
    }
    DefWindowProc(hwnd, m);
  }

  std::string Name;
  std::vector<TLogEntry>* Log;
  // Optional. When empty, or when it returns false, the message goes on to PaintColor handling or
  // DefWindowProc.
  std::function<bool(HWND, TMessage&)> Handler;
  // clNone turns the built-in painting off, so WM_PAINT and WM_PRINTCLIENT reach DefWindowProc.
  TColor PaintColor = clNone;
  TRect LastPaintRect{};
  bool LastPaintErase = false;
  int Paints = 0;
};

class WmTest : public ::testing::Test {
protected:
  // ResetWindowManager runs in the destructor body, before any member is destroyed, so Screen and
  // the recorders that windows still point to are alive while windows are torn down.
  ~WmTest() override { ResetWindowManager(); }

  // A deque keeps earlier elements in place on emplace_back, so the pointers held by windows and
  // by Recorders stay valid as more targets are added.
  TRecorder& Target(const std::string& name) {
    Targets.emplace_back(name, &Log);
    return Targets.back();
  }

  // The name serves as class name, caption and log name. WS_CHILD is added whenever a parent is
  // given, and WS_VISIBLE always. Reusing a name replaces the Windows and Recorders entries, but
  // the older recorder still logs under the same name.
  HWND Make(const std::string& name, HWND parent, TRect r, DWORD style = 0, DWORD exStyle = 0,
            UINT classStyle = 0, TColor background = clNone) {
    TCreateInfo ci;
    ci.ClassName = name;
    ci.Caption = name;
    ci.Style = style | (parent ? WS_CHILD : 0) | WS_VISIBLE;
    ci.ExStyle = exStyle;
    ci.ClassStyle = classStyle;
    ci.X = r.Left;
    ci.Y = r.Top;
    ci.Width = r.Width();
    ci.Height = r.Height();
    ci.Parent = parent;
    ci.Background = background;
    ci.Target = &Target(name);
    HWND h = CreateWindowEx(ci);
    Windows[name] = h;
    // ci.Target was just set from Target(name), so it points to a TRecorder.
    Recorders[name] = static_cast<TRecorder*>(ci.Target);
    return h;
  }

  TRecorder& Rec(const std::string& name) { return *Recorders.at(name); }

  // The log's messages of the given kinds as "window:NAME".
  std::vector<std::string> Seq(std::initializer_list<UINT> kinds, const std::string& window = "") const {
    std::vector<std::string> out;
    for (const TLogEntry& e : Log) {
      if (!window.empty() && e.Window != window) continue;
      // Empty kinds means every message, and an empty window name means every window.
      if (kinds.size() && std::find(kinds.begin(), kinds.end(), e.Msg) == kinds.end()) continue;
      out.push_back(e.Window + ":" + MessageName(e.Msg));
    }
    return out;
  }

  std::vector<TLogEntry> Entries(UINT msg, const std::string& window = "") const {
    std::vector<TLogEntry> out;
    for (const TLogEntry& e : Log) {
      if (e.Msg == msg && (window.empty() || e.Window == window)) out.push_back(e);
    }
    return out;
  }

  // Tests call this after input or window changes so posted messages are handled before the checks
  // run.
  void Pump() { ProcessPendingMessages(); }

  // Declared first, so it is destroyed after the log, targets and maps.
  THeadlessBackend Screen;
  std::vector<TLogEntry> Log;
  std::deque<TRecorder> Targets;
  std::map<std::string, HWND> Windows;
  std::map<std::string, TRecorder*> Recorders;
};

using Strings = std::vector<std::string>;

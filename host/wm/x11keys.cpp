// Key symbols to virtual-key codes and text, cursor ids to X font cursors:
// the tables of the X11 backend that need no connection.
#include "host/wm/x11internal.h"

#include <X11/cursorfont.h>

#include "host/core/strutils.h"

namespace {

// Keys named by their symbol, whatever the layout.
int NamedKeyVk(KeySym s) {
  // Named keys, keypad operators and US punctuation are matched first; anything else falls to the
  // ranges below. Keypad navigation symbols give the main keys' codes, so KP_Home, the symbol of
  // keypad 7 with Num Lock off, yields VK_HOME and not VK_NUMPAD7.
  switch (s) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return VK_TAB;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space:
    case XK_KP_Space: return VK_SPACE;
    case XK_Pause:
    case XK_Break: return VK_PAUSE;
    case XK_Print:
    case XK_Sys_Req: return VK_SNAPSHOT;
    case XK_Cancel: return VK_CANCEL;
    case XK_Help: return VK_HELP;
    case XK_Clear:
    case XK_KP_Begin: return VK_CLEAR;
    case XK_Select: return VK_SELECT;
    case XK_Execute: return VK_EXECUTE;
    case XK_Insert:
    case XK_KP_Insert: return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    case XK_Home:
    case XK_KP_Home: return VK_HOME;
    case XK_End:
    case XK_KP_End: return VK_END;
    case XK_Prior:
    case XK_KP_Prior: return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return VK_NEXT;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L:
    case XK_Meta_L: return VK_LMENU;
    case XK_Alt_R:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch: return VK_RMENU;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_Caps_Lock:
    case XK_Shift_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal:
    case XK_KP_Separator: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    // Punctuation by the US meaning of the unshifted symbol.
    case XK_semicolon: return VK_OEM_1;
    // The unshifted symbol on that key may be plus in some layouts; both give VK_OEM_PLUS so the
    // key keeps one code.
    case XK_equal:
    case XK_plus: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    default: break;
  }
  // These ranges rely on contiguous symbol and code blocks: XK_F5 is four past XK_F1 and gives
  // VK_F1 + 4, and XK_KP_3 gives VK_NUMPAD0 + 3.
  if (s >= XK_F1 && s <= XK_F24) return VK_F1 + int(s - XK_F1);
  if (s >= XK_KP_0 && s <= XK_KP_9) return VK_NUMPAD0 + int(s - XK_KP_0);
  // Lower and upper case give the same uppercase ASCII code, which is the letter's virtual key:
  // XK_q and XK_Q both yield 'Q'.
  if (s >= XK_a && s <= XK_z) return 'A' + int(s - XK_a);
  if (s >= XK_A && s <= XK_Z) return 'A' + int(s - XK_A);
  if (s >= XK_0 && s <= XK_9) return '0' + int(s - XK_0);
  // 0 sends KeySymToVk on to the key's position.
  return 0;
}

// The key's place on a US keyboard (evdev key codes) when its symbol says
// nothing: letters of other scripts, dead keys, other layouts' punctuation.
int PositionVk(unsigned code) {
  // Each row string is indexed by the key code minus the row's first code: code 30 is kRowQ[30 -
  // 24], which is 'U'.
  static const char kRowQ[] = "QWERTYUIOP";  // 24..33
  static const char kRowA[] = "ASDFGHJKL";   // 38..46
  static const char kRowZ[] = "ZXCVBNM";     // 52..58
  if (code >= 24 && code <= 33) return kRowQ[code - 24];
  if (code >= 38 && code <= 46) return kRowA[code - 38];
  if (code >= 52 && code <= 58) return kRowZ[code - 52];
  // Codes 10 to 18 are the digits 1 to 9 (code 12 gives '3'); 0 follows them at code 19.
  if (code >= 10 && code <= 18) return '1' + int(code - 10);
  switch (code) {
    case 19: return '0';
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
  }
}

}  // namespace

int x11::KeySymToVk(unsigned long keySym, unsigned keyCode) {
  // The symbol wins whenever it names a key. NoSymbol, or a symbol the table lacks (a Cyrillic
  // letter, a dead key), falls back to the key's position, so a non-Latin letter on code 38 still
  // gives 'A'.
  if (keySym != NoSymbol) {
    if (const int vk = NamedKeyVk(KeySym(keySym))) return vk;
  }
  return PositionVk(keyCode);
}

std::string x11::KeySymToUtf8(unsigned long keySym) {
  std::string out;
  uint32_t c = 0;
  // Printable ASCII and Latin-1 symbols equal their code points. Symbols with 0x01 in the top byte
  // carry a Unicode code point in the low 24 bits, so 0x010003B1 gives U+03B1.
  if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF)) {
    c = uint32_t(keySym);
  } else if ((keySym & 0xFF000000UL) == 0x01000000UL) {
    c = uint32_t(keySym & 0x00FFFFFFUL);
  } else if (keySym >= XK_KP_0 && keySym <= XK_KP_9) {
    c = uint32_t('0' + (keySym - XK_KP_0));
  } else {
    switch (keySym) {
      case XK_KP_Space: c = ' '; break;
      case XK_KP_Multiply: c = '*'; break;
      case XK_KP_Add: c = '+'; break;
      case XK_KP_Subtract: c = '-'; break;
      case XK_KP_Decimal: c = '.'; break;
      case XK_KP_Separator: c = ','; break;
      case XK_KP_Divide: c = '/'; break;
      case XK_KP_Equal: c = '='; break;
      // The euro sign has its own symbol outside the Unicode block, so it is named here.
      case XK_EuroSign: c = 0x20AC; break;
      default: break;
    }
  }
  // An unmatched symbol leaves c at 0 and the result empty, which HandleKey's caller side treats
  // as no text.
  if (c) AppendUtf8(out, c);
  return out;
}

unsigned x11::CursorShapeOf(intptr_t cursorId) {
  // Corner shapes serve the diagonal sizing ids, both wait ids share the watch, and any id not
  // listed gets the plain left pointer.
  switch (cursorId) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_APPSTARTING: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_SIZE:
    case IDC_SIZEALL: return XC_fleur;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_NO: return XC_X_cursor;
    case IDC_HAND: return XC_hand2;
    case IDC_HELP: return XC_question_arrow;
    case IDC_ICON: return XC_icon;
    default: return XC_left_ptr;
  }
}

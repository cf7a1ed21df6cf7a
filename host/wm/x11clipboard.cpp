// The selections: the clipboard (CLIPBOARD) and the user's last selected
// text (PRIMARY, which a middle click inserts), both UTF-8 text. We serve
// requests while we own one (TARGETS, UTF8_STRING, STRING, TEXT, TIMESTAMP;
// large texts in pieces through INCR) and read other programs' text with a
// bounded wait, accepting INCR transfers. Requests keep being served while we
// wait, so a copy from one of our windows to another goes through the server
// too. Both selections go through the same code; only the name differs.
#include "host/wm/x11internal.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Largest piece handed out per INCR step; ContinueOutgoing lowers it further when the server's
// request limit is smaller.
constexpr size_t kIncrChunk = 64 * 1024;
// A pending outgoing INCR transfer is dropped once its requestor has not deleted the property for
// this long since the last piece.
constexpr int kOutgoingTimeoutMs = 5000;

// Deadlines use the steady clock, so changes to the wall clock neither shorten nor stretch a wait.
uint64_t SteadyMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

// Each Latin-1 byte is one code point: bytes below 0x80 pass unchanged, the rest become two bytes,
// e.g. 0xE9 gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
std::string Latin1ToUtf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (unsigned char c : in) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Characters beyond Latin-1 become '?'.
std::string Utf8ToLatin1(const std::string& in) {
  std::string out;
  // The lead byte sets the sequence length and its payload bits, and each following byte adds six
  // bits: C3 A9 gives cp = 0x03, then (0x03<<6)|0x29 = 0xE9, which is kept. Bytes below 0xC0 count
  // as one-byte code points.
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else if (c >= 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xC0) {
      len = 2;
      cp = c & 0x1F;
    }
    // The bound on i + k stops a sequence cut short at the end of the input from reading past it.
    for (size_t k = 1; k < len && i + k < in.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    out += cp <= 0xFF ? char(cp) : '?';
    i += len;
  }
  return out;
}

// Carries the std::function through the XPointer argument of the C-style predicate callback.
struct TMatch {
  const std::function<bool(const XEvent&)>* Fn;
};

// Whether an event was sent after the server handled our request `since`:
// events carry the serial of the last request of ours the server had handled,
// so notices left over from earlier transfers on the same property are told
// apart from the answers to this one.
bool NotOlder(unsigned long serial, unsigned long since) { return long(serial - since) >= 0; }

// Calls the wrapped matcher for each queued event that XCheckIfEvent examines.
Bool MatchPredicate(Display*, XEvent* e, XPointer arg) {
  return (*reinterpret_cast<TMatch*>(arg)->Fn)(*e) ? True : False;
}

// Picks out the events that must be handled even while we wait for an answer: every selection
// request and clear, and deletions that advance one of our pending INCR transfers.
Bool ServePredicate(Display*, XEvent* e, XPointer arg) {
  const auto* impl = reinterpret_cast<const TX11Backend::TImpl*>(arg);
  if (e->type == SelectionRequest) return True;
  if (e->type == SelectionClear) return True;
  return impl->IsOutgoingProgress(*e) ? True : False;
}

}  // namespace

// [SECTION] Serving

x11::TSelection* TX11Backend::TImpl::SelectionNamed(Atom name) {
  // Any other selection name yields null, and callers ignore those events and requests.
  if (name == A.Clipboard) return &ClipboardSel;
  if (name == XA_PRIMARY) return &PrimarySel;
  return nullptr;
}

// Another client now owns the selection, so the stored text is dropped and later requests are
// refused by the ownership check in ServeRequest.
void TX11Backend::TImpl::SelectionCleared(const XSelectionClearEvent& c) {
  if (c.window != ClipWindow) return;
  if (x11::TSelection* sel = SelectionNamed(c.selection)) {
    sel->Owned = false;
    sel->Text.clear();
  }
}

// A SelectionNotify goes back for every request, and it is sent even on refusal so the requestor
// stops waiting. Its property stays None, which means refusal, unless a target was written.
void TX11Backend::TImpl::ServeRequest(const XSelectionRequestEvent& r) {
  XEvent reply{};
  XSelectionEvent& s = reply.xselection;
  s.type = SelectionNotify;
  s.display = Dpy;
  s.requestor = r.requestor;
  s.selection = r.selection;
  s.target = r.target;
  s.time = r.time;
  s.property = None;
  // Very old clients name no property: the target's name stands in.
  const Atom property = r.property != None ? r.property : r.target;
  const x11::TSelection* sel = SelectionNamed(r.selection);
  // A request is answered only while we still own that selection and only if it is not timed
  // before our ownership began. CurrentTime on either side passes.
  const bool ours = sel && r.owner == ClipWindow && sel->Owned &&
                    (r.time == CurrentTime || sel->Since == CurrentTime || r.time >= sel->Since);
  if (ours) {
    if (r.target == A.Targets) {
      // The five atoms are written as longs, the client-side form of 32-bit property items.
      const long targets[] = {long(A.Targets), long(A.Timestamp), long(A.Utf8String), long(XA_STRING), long(A.Text)};
      XChangeProperty(Dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 5);
      s.property = property;
    } else if (r.target == A.Timestamp) {
      // TIMESTAMP answers with the time our ownership began.
      const long t = long(sel->Since);
      XChangeProperty(Dpy, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&t), 1);
      s.property = property;
    } else if (r.target == A.Utf8String || r.target == A.Text || r.target == XA_STRING) {
      // Only STRING gets Latin-1. TEXT is answered as UTF8_STRING, and the reply's type tells the
      // requestor which one it got.
      const bool latin1 = r.target == XA_STRING;
      std::string data = latin1 ? Utf8ToLatin1(sel->Text) : sel->Text;
      const Atom type = latin1 ? XA_STRING : A.Utf8String;
      if (data.size() > IncrThreshold) {
        // Too big for one request: announce the size, then hand out a piece
        // each time the requestor deletes the property.
        x11::TOutgoing out;
        out.Requestor = r.requestor;
        out.Property = property;
        out.Type = type;
        out.Data = std::move(data);
        // Our own windows are left as they are. A foreign requestor's window needs
        // PropertyChangeMask so its deletions reach us, and the mask is cleared again when the
        // transfer ends or goes stale.
        out.Foreign = !IsOurs(r.requestor);
        out.Deadline = SteadyMs() + kOutgoingTimeoutMs;
        if (out.Foreign) XSelectInput(Dpy, r.requestor, PropertyChangeMask);
        // The serial is taken before the INCR property is written, so deletions left over from an
        // earlier transfer on the same property fail NotOlder and are ignored.
        out.Serial = NextRequest(Dpy);
        const long size = long(out.Data.size());
        XChangeProperty(Dpy, r.requestor, property, A.Incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        // A new request on the same requestor and property replaces the old transfer, which keeps
        // at most one entry per pair for the find_if in ContinueOutgoing.
        Outgoing.erase(std::remove_if(Outgoing.begin(), Outgoing.end(),
                                      [&](const x11::TOutgoing& o) {
                                        return o.Requestor == r.requestor && o.Property == property;
                                      }),
                       Outgoing.end());
        Outgoing.push_back(std::move(out));
      } else {
        XChangeProperty(Dpy, r.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
      }
      s.property = property;
    }
  }
  // An empty event mask sends the event to the client that created the requestor window.
  XSendEvent(Dpy, r.requestor, False, NoEventMask, &reply);
  // Flushed at once because the requestor is blocked until the reply arrives.
  XFlush(Dpy);
}

// Only a deletion of a pending transfer's property counts, and only one the server produced after
// that transfer was announced.
bool TX11Backend::TImpl::IsOutgoingProgress(const XEvent& e) const {
  if (e.type != PropertyNotify || e.xproperty.state != PropertyDelete) return false;
  for (const x11::TOutgoing& o : Outgoing) {
    if (o.Requestor == e.xproperty.window && o.Property == e.xproperty.atom && NotOlder(e.xproperty.serial, o.Serial))
      return true;
  }
  return false;
}

void TX11Backend::TImpl::ContinueOutgoing(const XPropertyEvent& p) {
  auto it = std::find_if(Outgoing.begin(), Outgoing.end(), [&](const x11::TOutgoing& o) {
    return o.Requestor == p.window && o.Property == p.atom;
  });
  if (it == Outgoing.end() || p.state != PropertyDelete || !NotOlder(p.serial, it->Serial)) return;
  // XMaxRequestSize counts 4-byte units, and 1024 bytes are kept for the request itself. Example:
  // 65535 units is 262140 bytes, less 1024 is 261116, so a piece is min(65536, 261116) = 65536
  // bytes.
  size_t maxChunk = size_t(XMaxRequestSize(Dpy)) * 4;
  maxChunk = maxChunk > 1024 ? std::min(kIncrChunk, maxChunk - 1024) : kIncrChunk;
  // Once Offset reaches the end, n is 0 and the empty piece written below tells the requestor the
  // transfer is over.
  const size_t n = std::min(maxChunk, it->Data.size() - it->Offset);
  // The last piece is an empty one.
  XChangeProperty(Dpy, it->Requestor, it->Property, it->Type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(it->Data.data() + it->Offset), int(n));
  it->Offset += n;
  // Each piece renews the deadline, so a slow reader that keeps taking pieces is not dropped.
  it->Deadline = SteadyMs() + kOutgoingTimeoutMs;
  if (n == 0) {
    if (it->Foreign) XSelectInput(Dpy, it->Requestor, NoEventMask);
    Outgoing.erase(it);
  }
  XFlush(Dpy);
}

// Abandons transfers whose deadline has passed and stops watching those foreign windows.
void TX11Backend::TImpl::DropStaleOutgoing() {
  if (Outgoing.empty()) return;
  const uint64_t now = SteadyMs();
  Outgoing.erase(std::remove_if(Outgoing.begin(), Outgoing.end(),
                                [&](const x11::TOutgoing& o) {
                                  if (o.Deadline > now) return false;
                                  if (o.Foreign) XSelectInput(Dpy, o.Requestor, NoEventMask);
                                  return true;
                                }),
                 Outgoing.end());
}

// [SECTION] Reading

bool TX11Backend::TImpl::WaitForEvent(const std::function<bool(const XEvent&)>& match, XEvent& out,
                                      int timeoutMs) {
  // A negative timeout becomes 0: the queue is checked once and the call returns false if nothing
  // matches.
  const uint64_t deadline = SteadyMs() + uint64_t(std::max(0, timeoutMs));
  TMatch m{&match};
  for (;;) {
    XEvent e;
    // Requests are served before looking for our own answer, so a conversion from one of our
    // windows to another, which we must answer ourselves, can complete.
    while (XCheckIfEvent(Dpy, &e, ServePredicate, reinterpret_cast<XPointer>(this))) {
      if (e.type == SelectionRequest) {
        ServeRequest(e.xselectionrequest);
      } else if (e.type == SelectionClear) {
        SelectionCleared(e.xselectionclear);
      } else {
        ContinueOutgoing(e.xproperty);
      }
    }
    if (XCheckIfEvent(Dpy, &out, MatchPredicate, reinterpret_cast<XPointer>(&m))) return true;
    const uint64_t now = SteadyMs();
    if (now >= deadline) return false;
    pollfd p{Fd, POLLIN, 0};
    // Each sleep is capped at 100 ms because events already read into Xlib's queue do not wake
    // poll.
    poll(&p, 1, int(std::min<uint64_t>(deadline - now, 100)));
  }
}

// Reads the whole property in steps of 0x10000 32-bit units and deletes it afterwards. Returns
// false when it does not exist.
bool TX11Backend::TImpl::ReadProperty(Window w, Atom property, std::string& data, Atom& type, int& format) {
  data.clear();
  type = None;
  format = 0;
  long offset = 0;
  for (;;) {
    Atom actual = None;
    int f = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(Dpy, w, property, offset, 0x10000, False, AnyPropertyType, &actual, &f, &count, &after,
                           &bytes) != Success) {
      return false;
    }
    if (actual == None) {
      if (bytes) XFree(bytes);
      return false;
    }
    // 32-bit items arrive as longs on the client side.
    const size_t unit = f == 8 ? 1 : f == 16 ? sizeof(short) : sizeof(long);
    if (bytes) data.append(reinterpret_cast<const char*>(bytes), count * unit);
    if (bytes) XFree(bytes);
    type = actual;
    format = f;
    // Offsets count 32-bit units: 262144 bytes of format 8 advance it by 262144 * 1 / 4 = 65536.
    offset += long(count * size_t(f / 8) / 4);
    if (after == 0) break;
  }
  // Deleting it is what asks an INCR sender for the next piece.
  DeleteSerial = NextRequest(Dpy);
  XDeleteProperty(Dpy, w, property);
  XFlush(Dpy);
  return true;
}

// 1: converted, 0: the owner refused, -1: no answer in time.
int TX11Backend::TImpl::Convert(Atom selection, Atom target, std::string& data, Atom& type) {
  data.clear();
  // Clearing the property first means a stale value is never taken for this answer. The serial
  // taken next filters out SelectionNotify events from earlier conversions.
  XDeleteProperty(Dpy, ClipWindow, A.ClipProperty);
  const unsigned long asked = NextRequest(Dpy);
  XConvertSelection(Dpy, selection, target, A.ClipProperty, ClipWindow, CurrentTime);
  XFlush(Dpy);
  XEvent e;
  const Window win = ClipWindow;
  if (!WaitForEvent(
          [&](const XEvent& ev) {
            return ev.type == SelectionNotify && ev.xselection.requestor == win &&
                   ev.xselection.selection == selection && NotOlder(ev.xselection.serial, asked);
          },
          e, ClipTimeoutMs)) {
    return -1;
  }
  // A None property is the owner's refusal, as in ServeRequest.
  if (e.xselection.property == None) return 0;
  int format = 0;
  if (!ReadProperty(ClipWindow, e.xselection.property, data, type, format)) return 0;
  if (type != A.Incr) return 1;

  // INCR: reading deleted the property, which asks for the first piece;
  // each piece is a new value of the property after our last deletion.
  const Atom prop = e.xselection.property;
  // Waits for a property value made after our last deletion; each one is the next piece.
  const std::function<bool(const XEvent&)> newPiece = [&](const XEvent& ev) {
    return ev.type == PropertyNotify && ev.xproperty.window == win && ev.xproperty.atom == prop &&
           ev.xproperty.state == PropertyNewValue && NotOlder(ev.xproperty.serial, DeleteSerial);
  };
  data.clear();
  for (;;) {
    if (!WaitForEvent(newPiece, e, ClipTimeoutMs)) return -1;
    std::string piece;
    Atom pieceType = None;
    int pieceFormat = 0;
    // When the property has already vanished, nothing is appended and the loop waits for the next
    // new value.
    if (!ReadProperty(win, prop, piece, pieceType, pieceFormat)) continue;  // already gone
    // The pieces' type replaces INCR, so the caller sees the real text type.
    type = pieceType;
    if (piece.empty()) return 1;
    data += piece;
  }
}

// [SECTION] Owning and reading text

std::string TX11Backend::TImpl::ReadSelectionText(Atom selection) {
  // No owner means no text, and the conversion round trip and its timeout are skipped.
  if (XGetSelectionOwner(Dpy, selection) == None) return {};
  std::string data;
  Atom type = None;
  // STRING is tried only when the owner refused UTF8_STRING. After a timeout the second attempt is
  // skipped so the caller waits at most one ClipTimeoutMs.
  const int utf8 = Convert(selection, A.Utf8String, data, type);
  if (utf8 == 1) return type == XA_STRING ? Latin1ToUtf8(data) : data;
  if (utf8 < 0) return {};
  if (Convert(selection, XA_STRING, data, type) == 1) return type == A.Utf8String ? data : Latin1ToUtf8(data);
  return {};
}

void TX11Backend::TImpl::OwnSelection(Atom selection, const std::string& text) {
  x11::TSelection* sel = SelectionNamed(selection);
  if (!sel) return;
  sel->Text = text;
  // The time of the input that asked for it, else a fresh server time.
  Time t = LastTime;
  if (t == CurrentTime) {
    // A zero-length append leaves the property unchanged but still produces a PropertyNotify
    // carrying the server's current time.
    XChangeProperty(Dpy, ClipWindow, A.TimeProperty, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(Dpy);
    XEvent e;
    const Window win = ClipWindow;
    const Atom atom = A.TimeProperty;
    if (WaitForEvent(
            [&](const XEvent& ev) {
              return ev.type == PropertyNotify && ev.xproperty.window == win && ev.xproperty.atom == atom;
            },
            e, ClipTimeoutMs))
      t = e.xproperty.time;
  }
  XSetSelectionOwner(Dpy, selection, ClipWindow, t);
  // If ownership was not taken with that timestamp, it is asked for once more with CurrentTime.
  if (XGetSelectionOwner(Dpy, selection) != ClipWindow && t != CurrentTime) {
    t = CurrentTime;
    XSetSelectionOwner(Dpy, selection, ClipWindow, t);
  }
  // Owned follows the server's actual owner, so a failed grab leaves us refusing requests.
  sel->Owned = XGetSelectionOwner(Dpy, selection) == ClipWindow;
  // Since is what ServeRequest compares request times against and answers TIMESTAMP with.
  sel->Since = t;
}

// True for as long as we own the selection, even when its text is empty. Otherwise the owner's
// TARGETS list is searched for a text type.
bool TX11Backend::TImpl::SelectionHasText(Atom selection) {
  const x11::TSelection* sel = SelectionNamed(selection);
  if (sel && sel->Owned) return true;
  if (XGetSelectionOwner(Dpy, selection) == None) return false;
  std::string data;
  Atom type = None;
  if (Convert(selection, A.Targets, data, type) != 1 || type != XA_ATOM) return false;
  // ReadProperty stores 32-bit items as longs, so the atom count is the byte count divided by
  // sizeof(long).
  std::vector<long> atoms(data.size() / sizeof(long));
  std::memcpy(atoms.data(), data.data(), atoms.size() * sizeof(long));
  for (long v : atoms) {
    const Atom a = Atom(v);
    if (a == A.Utf8String || a == XA_STRING || a == A.Text) return true;
  }
  return false;
}

// [SECTION] IBackend

std::string TX11Backend::ClipboardText() { return FImpl->ReadSelectionText(FImpl->A.Clipboard); }

// The text is stored in ClipboardSel and served from there while ownership lasts.
void TX11Backend::SetClipboardText(const std::string& text) { FImpl->OwnSelection(FImpl->A.Clipboard, text); }

bool TX11Backend::HasClipboardText() { return FImpl->SelectionHasText(FImpl->A.Clipboard); }

std::string TX11Backend::PrimarySelectionText() { return FImpl->ReadSelectionText(XA_PRIMARY); }

void TX11Backend::SetPrimarySelectionText(const std::string& text) { FImpl->OwnSelection(XA_PRIMARY, text); }

// Event types of the control library: mouse and keyboard handlers with the
// host's parameter lists. Every event is a std::function; an empty one is
// "not assigned".
#pragma once

#include <cstdint>
#include <functional>

#include "host/core/object.h"
#include "host/core/set.h"

// Modifier keys and mouse buttons held during an input event; ssDouble marks
// the second press of a double click.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key is a virtual-key code; a handler may change it (0 swallows the key).
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// Key is the typed character; a handler may change it (0 swallows it).
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

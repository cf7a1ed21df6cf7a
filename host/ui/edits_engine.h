// The edit window's state behind TCustomEdit and TCustomMemo (internal to
// the edits): text, selection, undo, layout and scrolling.
#pragma once

#include <string>

namespace vxedit {

class TEditEngine {
public:
  std::string Text;
  int Anchor = 0;
  int Caret = 0;
  bool Modified = false;
};

}  // namespace vxedit

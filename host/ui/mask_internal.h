// Helpers shared by the edit-mask grammar and the masked edit.
#pragma once

#include <string>
#include <string_view>

namespace vxmask {

// UTF-8 text as characters and back.
std::u32string ToChars(std::string_view s);
std::string ToUtf8(std::u32string_view s);

}  // namespace vxmask

// Named program resources: pictures and cursors the library asks for by
// name ("VXCOMMON_OK", "VXSPLIT_HORZ", ...). Every file under res/images,
// res/icons and res/cursors is embedded into the program at build time
// (tools/embed_resources.cmake), keyed by its base name in upper case, so
// the program finds them wherever it runs from. See docs/resources.md.
//
//   TBitmap glyph;
//   LoadBitmapFromResource(glyph, "VXCOMMON_OK");        // EResNotFound if missing
//   LoadResourceCursor(26000, "VXCOMMON_HANDCURSOR", IDC_HAND);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/sysutils.h"
#include "host/gfx/graphics.h"
#include "host/ui/controls.h"

// A resource the program does not have: "Resource NAME not found".
class EResNotFound : public Exception {
public:
  explicit EResNotFound(std::string_view Name)
      : Exception("Resource " + std::string(Name) + " not found"), FName(Name) {}
  const std::string& ResourceName() const { return FName; }

private:
  std::string FName;
};

// One embedded file (the generated table's row).
struct TResourceEntry {
  const char* Name;       // base name in upper case: "VXCOMMON_OK"
  const char* Folder;     // "images", "icons" or "cursors"
  const char* Extension;  // lower case with the dot: ".png"
  const uint8_t* Data;
  size_t Size;
  int HotSpotX;           // cursors: from NAME.hotspot ("x y"), else 0
  int HotSpotY;
};

// The generated table (build directory: host/generated/vx_resources.cpp).
extern const TResourceEntry VxEmbeddedResources[];
extern const size_t VxEmbeddedResourceCount;

// The resource called Name (without regard to case; an extension is
// ignored); null when there is none.
const TResourceEntry* FindResource(std::string_view Name);
// Its bytes; nothing when there is no such resource.
std::optional<std::span<const uint8_t>> FindResourceData(std::string_view Name);
// Its bytes; raises EResNotFound when there is no such resource.
std::span<const uint8_t> ResourceData(std::string_view Name);
bool ResourceExists(std::string_view Name);
// Every resource name, sorted.
std::vector<std::string> ResourceNames();

// Loads the picture resource Name (BMP or PNG) into Bitmap; raises
// EResNotFound, or EInvalidGraphic for a damaged picture.
void LoadBitmapFromResource(TBitmap& Bitmap, std::string_view Name);

// A cursor handle for the cursor resource Name: on a display that can show
// cursor pictures (X11) the picture with its hot spot, made once per name;
// elsewhere (the headless backend) Fallback, the nearest standard cursor.
// Raises EResNotFound when there is no such resource.
HCURSOR LoadCursorFromResource(std::string_view Name, HCURSOR Fallback = IDC_ARROW);
// Registers that cursor in Screen->Cursors under Id and returns its handle.
HCURSOR LoadResourceCursor(TCursor Id, std::string_view Name, HCURSOR Fallback = IDC_ARROW);

// Named program resources: look-up in the table generated at build time,
// pictures and cursors made from them.
#include "host/ui/resources.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "host/wm/backend.h"
#include "host/ui/forms.h"
#include "host/ui/pictures.h"
#include "host/wm/x11backend.h"

namespace {

// "vxcommon_ok.png" -> "VXCOMMON_OK".
std::string KeyOf(std::string_view name) {
  // Only the last dot ends the name and a leading dot is kept, so "a.b.png" gives "A.B" and ".x"
  // stays ".X". Only ASCII a-z are raised, and other bytes pass through unchanged.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

const std::unordered_map<std::string, const TResourceEntry*>& Index() {
  // The index is built once, on first use. It is keyed by each row's Name exactly as stored, while
  // look-ups go through KeyOf, so a row matches only if its stored name is already upper case and
  // has no extension. If two rows share a name, emplace keeps the first.
  static const std::unordered_map<std::string, const TResourceEntry*> index = [] {
    std::unordered_map<std::string, const TResourceEntry*> m;
    for (size_t i = 0; i < VxEmbeddedResourceCount; ++i) m.emplace(VxEmbeddedResources[i].Name, &VxEmbeddedResources[i]);
    return m;
  }();
  return index;
}

// A picture with one colour for its transparent pixels that no covered
// pixel uses, as the window system's cursor pictures want it.
TSurface KeyedCursorImage(const TAlphaImage& image, uint32_t& key) {
  // Every pixel starts as the key colour. A pixel with alpha 128 or more is copied, and one that
  // happens to equal the key is shifted to 0x00FE00FF so the window system does not treat it as
  // transparent. Alpha 127 stays transparent and 128 is shown.
  key = 0x00FF00FF;
  TSurface out(image.Width(), image.Height(), key);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      if (image.AlphaAt(x, y) < 128) continue;
      uint32_t p = image.Color.Row(y)[x];
      if (p == key) p = 0x00FE00FF;
      out.Row(y)[x] = p;
    }
  return out;
}

}  // namespace

const TResourceEntry* FindResource(std::string_view Name) {
  const auto& index = Index();
  auto it = index.find(KeyOf(Name));
  return it == index.end() ? nullptr : it->second;
}

// Reports a missing resource as an empty optional rather than raising, unlike ResourceData below.
std::optional<std::span<const uint8_t>> FindResourceData(std::string_view Name) {
  const TResourceEntry* e = FindResource(Name);
  if (!e) return std::nullopt;
  return std::span<const uint8_t>(e->Data, e->Size);
}

std::span<const uint8_t> ResourceData(std::string_view Name) {
  const TResourceEntry* e = FindResource(Name);
  if (!e) throw EResNotFound(Name);
  return {e->Data, e->Size};
}

bool ResourceExists(std::string_view Name) { return FindResource(Name) != nullptr; }

// The names come straight from the table rows, so duplicate rows show up twice.
std::vector<std::string> ResourceNames() {
  std::vector<std::string> names;
  names.reserve(VxEmbeddedResourceCount);
  for (size_t i = 0; i < VxEmbeddedResourceCount; ++i) names.emplace_back(VxEmbeddedResources[i].Name);
  std::sort(names.begin(), names.end());
  return names;
}

void LoadBitmapFromResource(TBitmap& Bitmap, std::string_view Name) { Bitmap.LoadFromMemory(ResourceData(Name)); }

HCURSOR LoadCursorFromResource(std::string_view Name, HCURSOR Fallback) {
  const TResourceEntry* e = FindResource(Name);
  // The look-up comes before the backend check, so a missing name raises even where Fallback would
  // be returned.
  if (!e) throw EResNotFound(Name);
  auto* x11 = dynamic_cast<TX11Backend*>(&Backend());
  // Backends without cursor pictures show the nearest standard cursor.
  if (!x11) return Fallback;
  // Cursors are cached per backend and resource name, so later calls return the same handle
  // without creating another one.
  static std::map<std::pair<const IBackend*, std::string>, HCURSOR> made;
  const auto key = std::make_pair(static_cast<const IBackend*>(x11), std::string(e->Name));
  if (auto it = made.find(key); it != made.end()) return it->second;
  TIcon picture;
  // A damaged picture raises here, before anything is cached.
  picture.LoadFromMemory(std::span<const uint8_t>(e->Data, e->Size));
  // A cursor file carries its own hot spot; pictures take the one beside them.
  const bool curFile = std::string_view(e->Extension) == ".cur";
  // The extension is compared exactly, which relies on the table storing it in lower case.
  const TPoint hot = curFile ? picture.HotSpot() : TPoint{e->HotSpotX, e->HotSpotY};
  uint32_t transparent = 0;
  const TSurface image = KeyedCursorImage(picture.Image(), transparent);
  const HCURSOR handle = x11->CreateCustomCursor(image, transparent, hot);
  // The handle is cached only after creation succeeds.
  made[key] = handle;
  return handle;
}

HCURSOR LoadResourceCursor(TCursor Id, std::string_view Name, HCURSOR Fallback) {
  const HCURSOR handle = LoadCursorFromResource(Name, Fallback);
  // Without a Screen the handle is still returned but not registered. On backends without cursor
  // pictures, the registered handle is Fallback.
  if (Screen) Screen->SetCursors(Id, handle);
  return handle;
}

// Writing a screen picture to a PNG file, for the picture-taking tools.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "host/gfx/graphics.h"

// False when there is no picture or the file cannot be written.
inline bool WritePng(const TSurface& image, const std::string& path) {
  if (image.IsEmpty()) return false;
  TBitmap picture;
  picture.Surface() = image;
  const std::vector<uint8_t> bytes = picture.SaveToMemory(/*png=*/true);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

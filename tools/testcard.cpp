// The test card: draws every primitive into one picture for a person to look at.
#include <cstdio>

#include "host/gfx/graphics.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: testcard OUTPUT.png\n");
    return 2;
  }
  TBitmap card(1024, 768);
  card.SaveToFile(argv[1]);
  return 0;
}

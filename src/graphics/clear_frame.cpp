/*
 * Wipes the whole back buffer to colour 0 and its depth to 1.0, the farthest value.
 */
#include <array>

#include "app/form_main.h"
#include "platform/dx7/constants.h"

void FormMain::ClearFrame() {
  const std::array<dx7::D3DRECT, 1> wholeBackBuffer{{{.x1 = 0, .y1 = 0, .x2 = 800, .y2 = 600}}};
  Check(
      Device->Clear(1, wholeBackBuffer, dx7::D3DCLEAR_TARGET | dx7::D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
}

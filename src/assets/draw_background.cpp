#include "app/form_main.h"
#include "platform/dx7/constants.h"
#include "platform/runtime/arithmetic.h"

void FormMain::DrawBackground() {
  dx7::RECT wholeBackBuffer;
  MakeRect(0, 0, 800, 600, wholeBackBuffer);
  const int16_t height = runtime::ToInteger(BackgroundDesc.height);
  const int16_t width = runtime::ToInteger(BackgroundDesc.width);
  dx7::RECT wholeBackground;
  MakeRect(0, 0, width, height, wholeBackground);
  // Tested like every other call: a refused copy would otherwise leave a stale frame behind
  // the cube with nothing to say why.
  Check(BackBuffer->Blt(wholeBackBuffer, Background, wholeBackground, dx7::DDBLT_WAIT));
}

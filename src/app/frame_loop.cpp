#include "app/form_main.h"
#include "platform/dx7/constants.h"

void FormMain::RunFrameLoop() {
  FrameLoopLocals loop;
  do {
    ClearFrame();
    DrawBackground();
    AnimateCube(loop);
    Check(Device->BeginScene());
    // The start-up states leave colour keying on; the faces are drawn without it.
    Check(Device->SetRenderState(dx7::D3DRENDERSTATE_COLORKEYENABLE, 0));
    Check(Device->SetTransform(dx7::D3DTRANSFORMSTATE_WORLD, loop.WorldMatrix));
    DrawCube();
    Check(Device->EndScene());
    Check(Primary->Flip(nullptr, dx7::DDFLIP_WAIT));
    // The only place where KeyDown can run, so the exit test below sees it at once.
    App().DoEvents();
  } while (QuitRequested != kTrue);
  App().UnloadForm(*this);
}

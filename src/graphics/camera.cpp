/*
 * Gives the device its starting transforms, render states and texture filters. Dx and Device must
 * exist already, so the display and device setup has to run first.
 */
#include "app/form_main.h"
#include "platform/dx7/constants.h"
#include "platform/runtime/arithmetic.h"

using namespace dx7;

void FormMain::SetUpCameraAndRenderStates() {
  D3DMATRIX world;
  Check(Dx->IdentityMatrix(world));
  Check(Device->SetTransform(D3DTRANSFORMSTATE_WORLD, world));

  D3DMATRIX projection;
  // A field of view of a quarter turn, 90 degrees, with depth from 1 to 100 in front of the eye.
  // With the eye at z = -30 below, that covers world z from -29 to 70 along its axis.
  Check(Dx->ProjectionMatrix(projection, 1.0f, 100.0f, runtime::ToSingle(kPi / 2)));
  Check(Device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, projection));

  D3DVECTOR eye, lookAt, up;
  MakeVector(0, 0, -30, eye);
  MakeVector(0, 0, 0, lookAt);
  MakeVector(0, 1, 0, up);
  D3DMATRIX view;
  Check(Dx->ViewMatrix(view, eye, lookAt, up, 0.0f));
  Check(Device->SetTransform(D3DTRANSFORMSTATE_VIEW, view));

  // Without lighting, the colours stored in the vertices are used as they stand.
  Check(Device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0));
  Check(Device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD));
  Check(Device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE));
  // TRUE with all 32 bits set; every frame switches it off again before drawing.
  Check(Device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, -1));
  Check(Device->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID));

  Check(Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR));
  Check(Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR));
}

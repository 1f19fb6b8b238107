// Which surface descriptions CreateSurface takes, what made surfaces report, how they
// attach to one another, and their colour keys.
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/dx7/ddraw/ddraw_fixture.h"

namespace ddraw_test {
namespace {

using SurfaceTest = DDrawTest;

// The masks give red the top five bits, green the middle six and blue the low five. Together they
// fill all 16 bits without overlap, so no bit is left for alpha.
DDPIXELFORMAT Rgb565() {
  DDPIXELFORMAT format;
  format.flags = DDPF_RGB;
  format.rgbBitCount = 16;
  format.rBitMask = 0xF800;
  format.gBitMask = 0x07E0;
  format.bBitMask = 0x001F;
  return format;
}

TEST_F(SurfaceTest, DescriptionsAreTakenOrRefusedByName) {
  TakeDisplay();
  struct Case {
    std::string name;
    DDSURFACEDESC2 desc;
    Status expected;
  };
  std::vector<Case> cases;
  // Each case starts from a default description that change then fills in. Most of the changes
  // below take a helper's description and alter one thing, so that the refusal can be traced to
  // that one alteration.
  auto add = [&](std::string name, Status expected, auto change) {
    Case c{std::move(name), {}, expected};
    change(c.desc);
    cases.push_back(c);
  };
  add("z 16 system memory", Status::Ok, [](auto& d) { d = ZBufferDesc(); });
  add("z 16 video memory", Status::Ok, [](auto& d) {
    d = ZBufferDesc();
    // Plain assignment drops the system memory bit that the helper's description carries. The
    // "both memories" case below uses |= instead and so keeps it.
    d.caps.caps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  });
  add("z all-zero format", Status::UnsupportedFormat, [](auto& d) {
    d = ZBufferDesc();
    // This clears the format's own flags as well as its depth, while DDSD_PIXELFORMAT stays set in
    // the description. The format therefore still counts and is refused as unsupported, not as
    // absent.
    d.pixelFormat = {};
  });
  add("z 24", Status::UnsupportedFormat, [](auto& d) {
    d = ZBufferDesc();
    d.pixelFormat.zBufferBitDepth = 24;
  });
  add("z 16 with stencil", Status::UnsupportedFormat, [](auto& d) {
    d = ZBufferDesc();
    d.pixelFormat.flags |= DDPF_STENCILBUFFER;
  });
  add("z in both memories", Status::InvalidCaps, [](auto& d) {
    d = ZBufferDesc();
    d.caps.caps |= DDSCAPS_VIDEOMEMORY;
  });
  add("z without its format in force", Status::InvalidParams, [](auto& d) {
    d = ZBufferDesc();
    // The pixel format is still filled in, but without its flag it doesn't count. That makes the
    // description incomplete, hence InvalidParams where a wrong format gives UnsupportedFormat.
    d.flags &= ~DDSD_PIXELFORMAT;
  });
  add("z of width 0", Status::InvalidParams, [](auto& d) { d = ZBufferDesc(0, 600); });
  add("primary with two back buffers", Status::InvalidParams, [](auto& d) {
    d = PrimaryChainDesc();
    d.backBufferCount = 2;
  });
  add("primary without flip", Status::InvalidCaps, [](auto& d) {
    d = PrimaryChainDesc();
    d.caps.caps &= ~DDSCAPS_FLIP;
  });
  add("primary with a size", Status::InvalidParams, [](auto& d) {
    d = PrimaryChainDesc();
    // A primary surface may not be given a size. The next test shows it reporting 800 by 600 even
    // so.
    d.flags |= DDSD_WIDTH | DDSD_HEIGHT;
  });
  add("offscreen 5-6-5", Status::Ok, [](auto& d) {
    d = ColorDesc(64, 32, DDSCAPS_OFFSCREENPLAIN);
    d.flags |= DDSD_PIXELFORMAT;
    d.pixelFormat = Rgb565();
  });
  add("offscreen 32-bit", Status::UnsupportedFormat, [](auto& d) {
    d = ColorDesc(64, 32, DDSCAPS_OFFSCREENPLAIN);
    d.flags |= DDSD_PIXELFORMAT;
    d.pixelFormat = Rgb565();
    // The masks stay those of 5-6-5, so the bit count alone must be enough to have the format
    // refused.
    d.pixelFormat.rgbBitCount = 32;
  });
  add("managed texture", Status::Ok, [](auto& d) {
    d = ColorDesc(512, 512, DDSCAPS_TEXTURE);
    d.caps.caps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  });
  add("managed without texture", Status::InvalidCaps, [](auto& d) {
    d = ColorDesc(512, 512, DDSCAPS_OFFSCREENPLAIN);
    d.caps.caps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  });
  add("texture and offscreen at once", Status::InvalidCaps,
      [](auto& d) { d = ColorDesc(8, 8, DDSCAPS_TEXTURE | DDSCAPS_OFFSCREENPLAIN); });
  add("no size", Status::InvalidParams, [](auto& d) { d = ColorDesc(0, 0, DDSCAPS_TEXTURE); });
  add("width without height", Status::InvalidParams, [](auto& d) {
    d = ColorDesc(8, 8);
    // The height field still holds 8. Only its flag is gone, which shows that the flags decide
    // which fields are read.
    d.flags &= ~DDSD_HEIGHT;
  });
  add("wider than 8192", Status::InvalidParams, [](auto& d) { d = ColorDesc(8193, 1); });
  add("negative height", Status::InvalidParams, [](auto& d) { d = ColorDesc(8, -8); });
  add("pitch in force", Status::InvalidParams, [](auto& d) {
    d = ColorDesc(8, 8);
    // Pitch is something a made surface reports, not something a caller may ask for.
    d.flags |= DDSD_PITCH;
  });

  for (const Case& c : cases) {
    SurfacePtr surface;
    EXPECT_EQ(ddraw_->CreateSurface(c.desc, surface), c.expected) << c.name;
    // surface is new and null on each round, so this also shows that a refused call hands nothing
    // out and an accepted one always does.
    EXPECT_EQ(surface != nullptr, c.expected == Status::Ok) << c.name;
  }
}

TEST_F(SurfaceTest, MadeSurfacesDescribeThemselves) {
  CreateChain();
  SurfacePtr z_buffer;
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(), z_buffer), Status::Ok);
  DDSURFACEDESC2 texture_desc = ColorDesc(96, 48, DDSCAPS_TEXTURE);
  texture_desc.caps.caps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  SurfacePtr texture;
  ASSERT_EQ(ddraw_->CreateSurface(texture_desc, texture), Status::Ok);

  // The flags common to all four surfaces. The table adds the back buffer count for the primary
  // and the texture stage for the texture, and the flags are compared for equality, so a surplus
  // flag fails too.
  constexpr int32_t kReported =
      DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  struct Expected {
    std::string name;
    SurfacePtr surface;
    int32_t flags, width, height, caps, caps2;
    bool depth;
  };
  const std::vector<Expected> expected = {
      {"primary", primary_, kReported | DDSD_BACKBUFFERCOUNT, 800, 600,
       DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
           DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY,
       0, false},
      {"back buffer", back_buffer_, kReported, 800, 600,
       DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE |
           DDSCAPS_SYSTEMMEMORY,
       0, false},
      {"z buffer", z_buffer, kReported, 800, 600, DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, 0, true},
      {"texture", texture, kReported | DDSD_TEXTURESTAGE, 96, 48,
       DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, DDSCAPS2_D3DTEXTUREMANAGE, false},
  };
  for (const Expected& e : expected) {
    DDSURFACEDESC2 desc;
    ASSERT_EQ(e.surface->GetSurfaceDesc(desc), Status::Ok) << e.name;
    EXPECT_EQ(desc.flags, e.flags) << e.name;
    EXPECT_EQ(desc.width, e.width) << e.name;
    EXPECT_EQ(desc.height, e.height) << e.name;
    // The description's pitch is in bytes and a pixel takes two, so 800 pixels give 1600 and the
    // texture's 96 give 192. Views step through uint16_t pixels instead.
    EXPECT_EQ(desc.pitch, e.width * 2) << e.name << ": bytes per row";
    EXPECT_EQ(desc.caps.caps, e.caps) << e.name;
    EXPECT_EQ(desc.caps.caps2, e.caps2) << e.name;
    // A depth surface is checked for its depth in bits and a colour one for its bit count and
    // masks, since each kind describes its format through different fields.
    if (e.depth) {
      EXPECT_EQ(desc.pixelFormat.flags, DDPF_ZBUFFER) << e.name;
      EXPECT_EQ(desc.pixelFormat.zBufferBitDepth, 16) << e.name;
    } else {
      EXPECT_EQ(desc.pixelFormat.flags, DDPF_RGB) << e.name;
      EXPECT_EQ(desc.pixelFormat.rgbBitCount, 16) << e.name;
      EXPECT_EQ(desc.pixelFormat.rBitMask, 0xF800) << e.name;
      EXPECT_EQ(desc.pixelFormat.gBitMask, 0x07E0) << e.name;
      EXPECT_EQ(desc.pixelFormat.bBitMask, 0x001F) << e.name;
    }
    // The pixel view must agree with the reported size, because callers combine the two.
    const ConstPixelView view = ReadAll(e.surface);
    EXPECT_EQ(view.width, e.width) << e.name;
    EXPECT_EQ(view.height, e.height) << e.name;
  }
}

// The order of the calls matters. The refusals for kind and size run while the back buffer has no
// depth buffer, since once one is attached a further one is answered with AlreadyAttached.
TEST_F(SurfaceTest, AttachingAndFindingAttachedSurfaces) {
  CreateChain();
  SurfacePtr z_buffer, small_z, other_z;
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(), z_buffer), Status::Ok);
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(), other_z), Status::Ok);
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(64, 64), small_z), Status::Ok);
  // plain has the same size as z_buffer, so when either is refused as the partner of the other
  // surfaces below, size can't be the reason.
  SurfacePtr plain = CreateColor(800, 600);
  SurfacePtr target = CreateColor(64, 64, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);

  SurfacePtr found;
  EXPECT_EQ(back_buffer_->GetAttachedSurface(Caps(DDSCAPS_ZBUFFER), found), Status::NotFound);
  EXPECT_EQ(plain->AddAttachedSurface(z_buffer), Status::InvalidCaps) << "not a 3D surface";
  EXPECT_EQ(back_buffer_->AddAttachedSurface(plain), Status::InvalidCaps) << "not a depth buffer";
  EXPECT_EQ(back_buffer_->AddAttachedSurface(small_z), Status::InvalidParams) << "other size";
  EXPECT_EQ(back_buffer_->AddAttachedSurface(std::make_shared<ForeignSurface>()),
            Status::InvalidObject);
  EXPECT_EQ(back_buffer_->AddAttachedSurface(nullptr), Status::InvalidObject);
  ASSERT_EQ(back_buffer_->AddAttachedSurface(z_buffer), Status::Ok);
  EXPECT_EQ(back_buffer_->AddAttachedSurface(z_buffer), Status::AlreadyAttached);
  // A second, different depth buffer is refused just like the same one again: a surface holds one
  // at a time, and attaching doesn't replace it.
  EXPECT_EQ(back_buffer_->AddAttachedSurface(other_z), Status::AlreadyAttached);
  // Both are 64 by 64, so the depth buffer refused above for its size is taken by a 3D surface
  // that matches it.
  EXPECT_EQ(target->AddAttachedSurface(small_z), Status::Ok);
  EXPECT_EQ(Software(back_buffer_)->attached_depth_buffer(), Software(z_buffer));

  // The same back buffer object every time, and the depth buffer only from it.
  SurfacePtr again;
  ASSERT_EQ(primary_->GetAttachedSurface(Caps(DDSCAPS_BACKBUFFER), again), Status::Ok);
  EXPECT_EQ(again, back_buffer_);
  ASSERT_EQ(back_buffer_->GetAttachedSurface(Caps(DDSCAPS_ZBUFFER), found), Status::Ok);
  EXPECT_EQ(found, z_buffer);
  EXPECT_EQ(primary_->GetAttachedSurface(Caps(DDSCAPS_ZBUFFER), found), Status::NotFound);
  // A surface must have all the requested bits. The back buffer has the first but isn't a texture,
  // so nothing is found.
  EXPECT_EQ(primary_->GetAttachedSurface(Caps(DDSCAPS_BACKBUFFER | DDSCAPS_TEXTURE), found),
            Status::NotFound);
  EXPECT_EQ(plain->GetAttachedSurface(Caps(DDSCAPS_BACKBUFFER), found), Status::NotFound);
  // No bits at all would match any surface, so the request itself is refused instead of being
  // answered with NotFound.
  EXPECT_EQ(primary_->GetAttachedSurface(Caps(0), found), Status::InvalidCaps);
}

TEST_F(SurfaceTest, ColourKeysAreSourceKeysIn565) {
  SurfacePtr texture = CreateColor(8, 8, DDSCAPS_TEXTURE);
  EXPECT_FALSE(Software(texture)->source_color_key());
  ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, DDCOLORKEY{0, 0}), Status::Ok);
  auto key = Software(texture)->source_color_key();
  ASSERT_TRUE(key);
  // A key is a range with both ends included, so 0..0 still holds one value.
  EXPECT_TRUE(key->contains(0));
  EXPECT_FALSE(key->contains(1)) << "only pure black is keyed";

  ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, DDCOLORKEY{0x0800, 0xF81F}), Status::Ok);
  key = Software(texture)->source_color_key();
  EXPECT_EQ(key->low, 0x0800);
  EXPECT_EQ(key->high, 0xF81F);

  SurfacePtr z_buffer;
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(8, 8), z_buffer), Status::Ok);
  struct Case {
    SurfacePtr surface;
    int32_t flags;
    DDCOLORKEY key;
    Status expected;
  };
  // The bad keys are one past the 16-bit range, below zero, and a range whose low end 5 lies above
  // its high end 4. Equal ends were accepted above. The flags must be exactly DDCKEY_SRCBLT, with
  // no further bit.
  for (const Case& c : std::vector<Case>{
           {texture, 0, {0, 0}, Status::InvalidParams},
           {texture, 2, {0, 0}, Status::InvalidParams},  // a destination key
           {texture, DDCKEY_SRCBLT | 1, {0, 0}, Status::InvalidParams},
           {texture, DDCKEY_SRCBLT, {0, 0x10000}, Status::InvalidParams},
           {texture, DDCKEY_SRCBLT, {-1, 0}, Status::InvalidParams},
           {texture, DDCKEY_SRCBLT, {5, 4}, Status::InvalidParams},
           {z_buffer, DDCKEY_SRCBLT, {0, 0}, Status::InvalidCaps},
       })
    EXPECT_EQ(c.surface->SetColorKey(c.flags, c.key), c.expected)
        << "flags " << c.flags << " key " << c.key.low << ".." << c.key.high;
  // The range set before the refused calls must still be in force, which is why this check follows
  // the loop.
  EXPECT_EQ(Software(texture)->source_color_key()->high, 0xF81F) << "a refused key changes nothing";
}

// Whoever keeps a copy of a surface's pixels trusts it while the version of its memory
// stays the same, so every way of writing the pixels must move it on, reading must not,
// and a flip, which trades the memories behind the surfaces, must show another.
TEST_F(SurfaceTest, TheVersionMovesWhereverThePixelsMayBeWritten) {
  CreateChain();
  SurfacePtr texture = CreateColor(64, 64, DDSCAPS_TEXTURE);
  SurfacePtr other = CreateColor(64, 64);
  const RECT whole{0, 0, 64, 64};
  struct Step {
    const char* name;
    // The return type must be void because ASSERT_EQ leaves its function with a bare return. A
    // failure inside a step ends just that step, and the version checks after it still run.
    std::function<void()> act;
    std::vector<SurfacePtr> moved, kept;
  };
  // The steps run in this order on the same surfaces. The fill is left owed by its own step, so
  // the read that follows is the one that has to carry it out, and that read must not move the
  // version again.
  const Step steps[] = {
      {"read", [&] { ReadAll(texture); }, {}, {texture}},
      {"write", [&] { WriteAll(texture); }, {texture}, {}},
      {"a span", [&] { Software(texture)->Memory().WriteSpan(5, 10, 20); }, {texture}, {}},
      {"a fill owed over all of it",
       [&] { Software(texture)->Memory().Fill(whole, 0x1234); },
       {texture},
       {}},
      {"a read that pays the fill", [&] { ReadAll(texture); }, {}, {texture}},
      {"copy from",
       [&] { ASSERT_EQ(other->Blt(whole, texture, whole, 0), Status::Ok); },
       {other},
       {texture}},
      {"copy into",
       [&] { ASSERT_EQ(texture->Blt(whole, other, whole, 0), Status::Ok); },
       {texture},
       {other}},
      {"flip",
       [&] { ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), Status::Ok); },
       {primary_, back_buffer_},
       {texture}},
  };
  for (const Step& step : steps) {
    auto versions = [](const std::vector<SurfacePtr>& surfaces) {
      std::vector<uint64_t> out;
      for (const SurfacePtr& s : surfaces) out.push_back(Software(s)->Memory().Version());
      return out;
    };
    // Both lists are taken before the step acts, as the versions mean something only when compared
    // with earlier ones.
    const std::vector<uint64_t> moved = versions(step.moved), kept = versions(step.kept);
    step.act();
    const std::vector<uint64_t> moved_after = versions(step.moved);
    // Different is enough, and greater would be too much to ask: after a flip a surface shows the
    // number of the other memory, which may be lower.
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_NE(moved_after[i], moved[i]) << step.name;
    EXPECT_EQ(versions(step.kept), kept) << step.name;
  }
}

}  // namespace
}  // namespace ddraw_test

#!/usr/bin/python3
"""Draws FormMain's seven pictures and its icon.

Writes src/app/pictures/face1.jpg .. face6.jpg (96 x 96), src/app/pictures/back.jpg
(128 x 128) and src/app/form_main_icon.cpp. The build only embeds what this wrote and
was committed; run it again by hand after changing a picture here:

    /usr/bin/python3 tools/pictures/make_pictures.py

Needs Debian's python3-pil and fonts-dejavu-core. The output is the same on every run.
"""

import math
import pathlib

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
PICTURES = ROOT / "src" / "app" / "pictures"
ICON_SOURCE = ROOT / "src" / "app" / "form_main_icon.cpp"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Everything is drawn this many times larger and then averaged down, which gives smooth
# edges without leaning on any one drawing routine's anti-aliasing.
SUPERSAMPLE = 4
FACE_SIZE = 96
BACK_SIZE = 128

# Full resolution chroma: the faces are saturated colours meeting at sharp edges, and
# halving the chroma would bleed them into each other.
JPEG_OPTIONS = dict(quality=90, subsampling=0, progressive=False, optimize=False)

# Each face: its own hue, and a contrasting colour for the bar that marks its top edge.
# The cube shows every picture turned a quarter turn, so the bar is what makes that visible.
FACES = [
    ((205, 35, 45), (255, 215, 60)),    # 1 red, yellow bar
    ((235, 120, 15), (35, 65, 170)),    # 2 orange, blue bar
    ((35, 150, 65), (255, 90, 175)),    # 3 green, pink bar
    ((0, 140, 165), (255, 150, 40)),    # 4 teal, orange bar
    ((45, 70, 200), (255, 220, 70)),    # 5 blue, yellow bar
    ((135, 40, 175), (175, 240, 70)),   # 6 purple, lime bar
]


def mix(a, b, t):
    """The colour a fraction t of the way from a to b."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


WHITE = (255, 255, 255)
INK = (20, 20, 30)


def draw_face(number, base, bar):
    s = SUPERSAMPLE
    size = FACE_SIZE * s
    border = 5 * s
    bar_height = 14 * s

    # A soft glow in the middle keeps the face from looking flat.
    glow = Image.radial_gradient("L").resize((size, size), Image.BILINEAR)
    face = Image.composite(Image.new("RGB", (size, size), base),
                           Image.new("RGB", (size, size), mix(base, WHITE, 0.35)), glow)
    draw = ImageDraw.Draw(face)

    light = mix(base, WHITE, 0.6)
    draw.rectangle([0, 0, size - 1, size - 1], outline=light, width=border)
    draw.rectangle([0, 0, size - 1, bar_height - 1], fill=bar)
    # An arrow in the bar, pointing up, in the face's own colour.
    middle = size // 2
    draw.polygon([(middle, 2 * s), (middle + 9 * s, bar_height - 3 * s),
                  (middle - 9 * s, bar_height - 3 * s)], fill=base)

    font = ImageFont.truetype(FONT, 78 * s)
    text = str(number)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    # Centred in the area below the bar, by the glyph's own box rather than the font's.
    x = (size - (right - left)) // 2 - left
    y = bar_height + (size - bar_height - border - (bottom - top)) // 2 - top
    shadow = mix(base, INK, 0.7)
    draw.text((x + 3 * s, y + 3 * s), text, font=font, fill=shadow)
    draw.text((x, y), text, font=font, fill=(252, 252, 250), stroke_width=s, stroke_fill=shadow)
    return face.resize((FACE_SIZE, FACE_SIZE), Image.BOX)


def smoothstep(edge0, edge1, x):
    t = min(max((x - edge0) / (edge1 - edge0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def gradient(stops, t):
    """The colour at t along a list of (position, colour) stops."""
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return tuple(a + (b - a) * smoothstep(t0, t1, t) for a, b in zip(c0, c1))
    return stops[-1][1]


SKY = [(0.0, (30, 42, 112)), (0.35, (80, 100, 185)), (0.52, (190, 150, 190)),
       (0.62, (252, 190, 140))]
SUN = ((0.68, 0.55), 0.30, (255, 236, 180))
FAR_HILLS = (0.63, (125, 110, 170), [(0.022, 2.1, 0.4), (0.012, 5.3, 1.7)])
NEAR_HILLS = (0.74, (70, 82, 140), [(0.035, 1.3, 2.2), (0.015, 3.7, 0.3)])
FRONT_HILLS = (0.88, (36, 46, 90), [(0.045, 0.9, 4.0), (0.012, 2.9, 1.1)])
GROUND_DEEP = (40, 52, 100)


def hill_line(hills, x):
    horizon, _, waves = hills
    return horizon + sum(a * math.sin(2 * math.pi * f * x + p) for a, f, p in waves)


def back_pixel(x, y):
    """The background at (x, y) in 0..1, top-left origin: a dusk sky over three rows of hills."""
    colour = gradient(SKY, y)
    (sun_x, sun_y), sun_radius, sun_colour = SUN
    # Distances measured in a 4:3 frame, since the picture is shown stretched to 800 x 600.
    glow = max(0.0, 1.0 - math.hypot((x - sun_x) * 4 / 3, y - sun_y) / sun_radius) ** 2
    colour = mix(colour, sun_colour, glow)
    for hills in (FAR_HILLS, NEAR_HILLS, FRONT_HILLS):
        line = hill_line(hills, x)
        if y >= line:
            # Each row of hills darkens toward its foot, so the row in front stands out against it.
            depth = smoothstep(line, line + 0.35, y)
            colour = mix(hills[1], GROUND_DEEP, depth * 0.8)
    return tuple(round(c) for c in colour)


def draw_background():
    size = BACK_SIZE * SUPERSAMPLE
    back = Image.new("RGB", (size, size))
    back.putdata([back_pixel((i + 0.5) / size, (j + 0.5) / size)
                  for j in range(size) for i in range(size)])
    back = back.resize((BACK_SIZE, BACK_SIZE), Image.BOX)
    # Stretched more than six times over, a hard hill edge would show as a staircase.
    return back.filter(ImageFilter.GaussianBlur(0.7))


# The icon: a cube seen from above, one hue in three shades, on a dark square.
ICON_PALETTE = [
    ((18, 26, 60), "background"),
    ((140, 200, 255), "top face"),
    ((60, 120, 225), "left face"),
    ((30, 65, 160), "right face"),
    ((225, 240, 255), "edges"),
]


# Each size has its own corners, chosen so every slanted edge steps two across for one down:
# the cleanest line a small grid can draw. (centre x, half width, top y, side height)
ICON_GEOMETRY = {32: (16, 14, 2, 14), 16: (8, 6, 1, 7)}


def draw_icon(size):
    """The cube as palette indices, drawn once per size so neither is a blurred copy."""
    icon = Image.new("P", (size, size), 0)
    draw = ImageDraw.Draw(icon)
    cx, half, top_y, side = ICON_GEOMETRY[size]
    top, centre = (cx, top_y), (cx, top_y + half)
    left_top, right_top = (cx - half, top_y + half // 2), (cx + half, top_y + half // 2)
    left_bottom, right_bottom = (left_top[0], left_top[1] + side), (right_top[0], right_top[1] + side)
    bottom = (cx, centre[1] + side)

    draw.polygon([top, right_top, centre, left_top], fill=1)
    draw.polygon([left_top, centre, bottom, left_bottom], fill=2)
    draw.polygon([centre, right_top, right_bottom, bottom], fill=3)
    for a, b in [(top, right_top), (right_top, right_bottom), (right_bottom, bottom),
                 (bottom, left_bottom), (left_bottom, left_top), (left_top, top),
                 (left_top, centre), (centre, right_top), (centre, bottom)]:
        draw.line([a, b], fill=4)
    return [[icon.getpixel((i, j)) for i in range(size)] for j in range(size)]


def icon_source():
    def rows(size):
        return "\n".join(f'    "{"".join(f"{v:x}" for v in row)}",' for row in draw_icon(size))

    palette = "\n".join(f"    0x{r:02X}{g:02X}{b:02X},  // {index:x}: {name}"
                        for index, ((r, g, b), name) in enumerate(ICON_PALETTE))
    return f"""// Written by tools/pictures/make_pictures.py; change the picture there and run it again.
#include <iterator>
#include <string_view>

#include "app/form_main_pictures.h"

namespace {{

constexpr uint32_t kPalette[] = {{
{palette}
}};

// One hex digit per pixel, the pixel's palette index; top row first. One row to a line, so
// the picture can be seen here.
// clang-format off
constexpr std::string_view kLarge[] = {{
{rows(32)}
}};

constexpr std::string_view kSmall[] = {{
{rows(16)}
}};
// clang-format on

runtime::IconImage Decode(std::span<const std::string_view> rows) {{
  runtime::IconImage image;
  image.size = static_cast<int>(rows.size());
  image.palette.assign(std::begin(kPalette), std::end(kPalette));
  for (std::string_view row : rows) {{
    for (char digit : row) {{
      image.indices.push_back(static_cast<uint8_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10));
    }}
  }}
  return image;
}}

}}  // namespace

const runtime::Icon& FormMainIcon() {{
  static const runtime::Icon icon{{{{Decode(kLarge), Decode(kSmall)}}}};
  return icon;
}}
"""


def main():
    PICTURES.mkdir(parents=True, exist_ok=True)
    for number, (base, bar) in enumerate(FACES, start=1):
        draw_face(number, base, bar).save(PICTURES / f"face{number}.jpg", **JPEG_OPTIONS)
    draw_background().save(PICTURES / "back.jpg", **JPEG_OPTIONS)
    ICON_SOURCE.write_text(icon_source())


if __name__ == "__main__":
    main()

"""Pictures for the end-to-end checks: the background the program draws, and where its
cube can stand on the 800 x 600 picture."""

import math
import os
import subprocess

from harness.checks import check
from harness.images import Picture

WIDTH, HEIGHT = 800, 600


# Two recorded frames whose cubes stand far apart: in frame 42 the cube covers x from
# 435 to the right edge, in frame 124 x up to 351 (cube_rectangle gives both), so left
# of SPLIT_X the first shows only background and from SPLIT_X on the second does.
REFERENCE_FRAMES = (42, 124)
SPLIT_X = 400
# Both frames show background between these columns: they must agree there.
SHARED_COLUMNS = (360, 430)


def background(recorder, work):
    """The background exactly as the program draws it: from two frames that the headless
    host rendered, each contributing the side its cube keeps out of."""
    out = os.path.join(work, "reference")
    subprocess.run([recorder, "--frames", str(max(REFERENCE_FRAMES)), "--out", out,
                    "--only", ",".join(map(str, REFERENCE_FRAMES))],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    left, right = (Picture.read(os.path.join(out, f"frame-{frame:05d}.png"))
                   for frame in REFERENCE_FRAMES)
    first, last = SHARED_COLUMNS
    check(left.area(first, 0, last - first, HEIGHT) == right.area(first, 0, last - first, HEIGHT),
          "the recorded frames disagree where both show only the background")
    rows = b"".join(left.row(y, 0, SPLIT_X) + right.row(y, SPLIT_X) for y in range(HEIGHT))
    return Picture.of_rows(WIDTH, HEIGHT, rows)


# The animation's constants: a cube of edge 20 scaled by 2, turned by the same whole
# number of degrees about each axis, centred at (PosX, PosY, 50) with |PosX| <= 41 and
# |PosY| <= 36, seen from (0, 0, -30) through a 90-degree square view onto 800 x 600.
HALF_EDGE = 10
SCALE = 2
DEPTH = 50
EYE_Z = -30
POS_X_LIMIT, POS_Y_LIMIT = 41, 36
PI = 3.14159265358979


def bounce(step, limit):
    """The offset after `step` frames: 0, 1, ..., limit, limit - 1, ..., -limit, ..."""
    step %= 4 * limit
    if step <= limit:
        return step
    return 2 * limit - step if step <= 3 * limit else step - 4 * limit


def cube_rectangle(frame):
    """(left, top, right, bottom) on the 800 x 600 picture around the cube of that frame
    (the first is frame 1), clipped to the picture."""
    radians = (frame % 361) * PI / 180
    c, s = math.cos(radians), math.sin(radians)
    pos_x, pos_y = bounce(frame - 1, POS_X_LIMIT), bounce(frame - 1, POS_Y_LIMIT)
    xs, ys = [], []
    for corner_x in (-HALF_EDGE, HALF_EDGE):
        for corner_y in (-HALF_EDGE, HALF_EDGE):
            for corner_z in (-HALF_EDGE, HALF_EDGE):
                # About Y, then Z, then X, as the world matrix turns the model.
                x, z = corner_x * c + corner_z * s, -corner_x * s + corner_z * c
                x, y = x * c - corner_y * s, x * s + corner_y * c
                y, z = y * c - z * s, y * s + z * c
                w = SCALE * z + DEPTH - EYE_Z
                xs.append((1 + (pos_x + SCALE * x) / w) * WIDTH / 2)
                ys.append((1 - (pos_y + SCALE * y) / w) * HEIGHT / 2)
    return (max(0, min(xs)), max(0, min(ys)), min(WIDTH, max(xs)), min(HEIGHT, max(ys)))


class BackgroundRange:
    """Per pixel of a place on the screen, the lowest and highest value each channel of
    the background can take there once scaled to that place.

    Whatever filter the screen's scaler uses, bilinear or nearest, and wherever exactly
    it puts its sample points, a scaled pixel lies within the range of the background
    pixels around its sample point: taking the 3 x 3 pixels around the nearest one
    covers the 2 x 2 that a bilinear filter reads even if its sample mapping is half a
    pixel off ours."""

    def __init__(self, background):
        self.low = background.least_around()
        self.high = background.greatest_around()


# How far a screen pixel may stray from the background's range and still be taken for
# background: the screen and our PNG frames may turn 5-6-5 pixels into 8 bits in two
# ways (bit replication, or scaling by 255/31 and rounding: up to 4 apart together
# with the filter's rounding). Cube pixels differ far more, except a few that happen
# to look alike and do not move the cube's bounds.
TOLERANCE = 4


def differing_bounds(shot, place, background_range):
    """(left, top, right, bottom) on the 800 x 600 picture around the shot's pixels that
    are not background, and how many there are; None for the rectangle if none is."""
    x0, y0, width, height = place
    columns = [min(WIDTH - 1, int((x + 0.5) * WIDTH / width)) for x in range(width)]
    low, high = background_range.low, background_range.high
    left = top = math.inf
    right = bottom = -math.inf
    count = 0
    for y in range(height):
        source_y = min(HEIGHT - 1, int((y + 0.5) * HEIGHT / height))
        low_row, high_row = low.row(source_y), high.row(source_y)
        lows = b"".join(low_row[3 * c:3 * c + 3] for c in columns)
        highs = b"".join(high_row[3 * c:3 * c + 3] for c in columns)
        found = {i // 3 for i, (value, lo, hi) in enumerate(zip(shot.row(y0 + y, x0, width),
                                                                lows, highs))
                 if value < lo - TOLERANCE or value > hi + TOLERANCE}
        if found:
            count += len(found)
            left, right = min(left, min(found)), max(right, max(found))
            top, bottom = min(top, y), max(bottom, y)
    if count == 0:
        return None, 0
    scale_x, scale_y = WIDTH / width, HEIGHT / height
    return (left * scale_x, top * scale_y, (right + 1) * scale_x, (bottom + 1) * scale_y), count

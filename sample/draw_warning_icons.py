#!/usr/bin/env python3
"""Draws the icons of the battle's monster warnings into content/Resources/UI/Battle/.

The warning tints them from black to red as they blink, so they are drawn in white and greys on a dark disc. Run it
again after changing it; its output is kept in the repository, so that a build needs no Python.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the menu's script is imported, and the sample folder stays as it is
from draw_menu_media import CLEAR, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content", "Resources", "UI", "Battle")
SIZE = 64
DISC = (0.0, 0.0, 0.0, 0.55)
RIM = (0.55, 0.55, 0.55, 1)
WHITE = (1, 1, 1, 1)
GREY = (0.7, 0.7, 0.7, 1)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def on_disc(symbol):
    """The symbol over a dark disc with a light rim; symbol(x, y) gives a colour or None."""

    def pixel(x, y):
        d = math.hypot(x - SIZE / 2, y - SIZE / 2)
        if d > 31:
            return CLEAR
        colour = symbol(x, y)
        if colour:
            return colour
        return RIM if d > 29 else DISC

    return pixel


def sword(x, y):
    """One sword from the lower left to the upper right: a blade with a point, a cross guard, a grip and a pommel."""
    # Along the blade (u, from the guard to the point) and across it (v).
    u = ((x - 21) + (39 - y)) / math.sqrt(2)
    v = ((x - 21) - (39 - y)) / math.sqrt(2)
    length = 33
    if 0 <= u <= length and abs(v) <= 2.6 * min(1, (length - u) / 5):
        return WHITE
    if abs(u) <= 1.8 and abs(v) <= 8:
        return GREY
    if -9 <= u <= 0 and abs(v) <= 1.8:
        return GREY
    if math.hypot(u + 10.5, v) <= 2.8:
        return WHITE
    return None


def crossed_swords(x, y):
    return sword(x, y) or sword(SIZE - x, y)


def bow_and_arrow(x, y):
    """A bow drawn to the right, with its arrow pointing left."""
    cx, cy, r = 46, 32, 24
    d = math.hypot(x - cx, y - cy)
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    if abs(d - r) <= 2.4 and 128 <= angle <= 232:
        return WHITE
    tip_x = cx + r * math.cos(math.radians(128))
    top, bottom = cy - r * math.sin(math.radians(128)), cy + r * math.sin(math.radians(128))
    if segment_distance(x, y, tip_x, top, 40, cy) <= 0.9 or segment_distance(x, y, tip_x, bottom, 40, cy) <= 0.9:
        return GREY
    if segment_distance(x, y, 13, cy, 48, cy) <= 1.4:
        return WHITE
    # The head, a triangle pointing left, and the feathers behind the string.
    if 7 <= x <= 16 and abs(y - cy) <= (x - 7) * 0.6:
        return WHITE
    if 44 <= x <= 52 and 1.4 < abs(y - cy) <= 1.4 + (x - 44) * 0.55:
        return GREY
    return None


def main():
    write_png(os.path.join(OUT, "MeleeWarning.png"), SIZE, SIZE, on_disc(crossed_swords))
    write_png(os.path.join(OUT, "RangedWarning.png"), SIZE, SIZE, on_disc(bow_and_arrow))


if __name__ == "__main__":
    main()

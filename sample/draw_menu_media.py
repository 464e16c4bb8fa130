#!/usr/bin/env python3
"""Draws the pictures and makes the sounds of the sample's menu into content/Resources/Menu/.

Run it again after changing it; its output is kept in the repository, so that a build needs no Python.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content", "Resources", "Menu")
SAMPLES = 4  # per axis and pixel, for smooth edges


def write_png(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a) from 0 to 1 for the point (x, y) in pixels from the top left."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = pixel(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            colour = [c / acc[3] if acc[3] > 0 else 0 for c in acc[:3]]
            rows.extend(int(round(min(1, max(0, v)) * 255)) for v in colour + [alpha])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_wav(path, rate, samples):
    data = b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    with open(path, "wb") as f:
        f.write(header + b"data" + struct.pack("<I", len(data)) + data)


CLEAR = (0, 0, 0, 0)


def in_hexagon(px, py, cx, cy, r):
    # Pointy-top hexagon of circumradius r.
    x, y = abs(px - cx), abs(py - cy)
    half = r * math.sqrt(3) / 2
    return x <= half and y <= r - x / math.sqrt(3)


def star(px, py, cx, cy, outer, inner):
    angle = math.atan2(py - cy, px - cx) + math.pi / 2
    distance = math.hypot(px - cx, py - cy)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    edge = inner + (outer - inner) * abs(1 - 2 * sector)
    return distance <= edge


def emoji_cell(kind, x, y):
    """One 64-pixel square of the emoji atlas, (x, y) from its top left."""
    if kind == "smile":
        d = math.hypot(x - 32, y - 32)
        if d > 28:
            return CLEAR
        if d > 26:
            return (0.55, 0.35, 0.0, 1)
        if math.hypot(x - 22, y - 24) < 4.5 or math.hypot(x - 42, y - 24) < 4.5:
            return (0.25, 0.15, 0.05, 1)
        m = math.hypot(x - 32, y - 30)
        if 15 < m < 19 and y > 36:
            return (0.25, 0.15, 0.05, 1)
        return (1.0, 0.82, 0.15, 1)
    if kind == "star":
        if star(x, y, 32, 34, 30, 12):
            return (1.0, 0.75, 0.1, 1) if star(x, y, 32, 34, 25, 9.5) else (0.7, 0.4, 0.0, 1)
        return CLEAR
    if kind == "heart":
        u, v = (x - 32) / 26, (34 - y) / 26
        if (u * u + v * v - 1) ** 3 - u * u * v * v * v <= 0:
            return (0.9, 0.12, 0.2, 1)
        return CLEAR
    if kind == "hex":
        if in_hexagon(x, y, 32, 32, 29):
            return (0.1, 0.75, 0.7, 1) if in_hexagon(x, y, 32, 32, 24) else (0.0, 0.4, 0.4, 1)
        return CLEAR
    raise ValueError(kind)


EMOJI = [("smile", 0, 0), ("star", 1, 0), ("heart", 0, 1), ("hex", 1, 1)]


def emoji_atlas(x, y):
    column, row = int(x // 64), int(y // 64)
    for kind, c, r in EMOJI:
        if (c, r) == (column, row):
            return emoji_cell(kind, x - 64 * c, y - 64 * r)
    return CLEAR


def emoji_table():
    # Texture coordinates run from the lower left: the atlas's top row of squares is at v 0.5.
    lines = ["id\ttag\tname\tx\ty\tsize"]
    for number, (kind, c, r) in enumerate(EMOJI, 1):
        lines.append(f"{number}\t[{kind}]\t{kind}\t{c * 0.5}\t{0.5 - r * 0.5}\t0.5")
    return "\n".join(lines) + "\n"


# The bases of each level on a small map: the player's base and the monster bases, by map cell.
LEVEL_MAPS = {
    1: ((1, 2), [(3, 1)]),
    2: ((2, 2), [(0, 0), (4, 1)]),
    3: ((0, 3), [(4, 0)]),
}


def level_picture(level):
    player, monsters = LEVEL_MAPS[level]
    cells = {}
    r = 17
    for row in range(5):
        for column in range(5):
            cx = 22 + column * r * math.sqrt(3) + (r * math.sqrt(3) / 2 if row % 2 else 0)
            cy = 22 + row * r * 1.5
            cells[(column, row)] = (cx, cy)

    def pixel(x, y):
        for key, (cx, cy) in cells.items():
            if in_hexagon(x, y, cx, cy, r - 1):
                if key == player:
                    inner = (0.25, 0.55, 1.0, 1)
                elif key in monsters:
                    inner = (0.95, 0.3, 0.25, 1)
                else:
                    inner = (0.22, 0.3, 0.36, 1)
                return inner if in_hexagon(x, y, cx, cy, r - 3) else (0.6, 0.7, 0.78, 1)
        return (0.09, 0.12, 0.17, 1)

    return pixel


def click():
    rate = 22050
    n = int(rate * 0.06)
    return rate, [0.6 * math.sin(2 * math.pi * 1200 * i / rate) * math.exp(-i / (rate * 0.012)) for i in range(n)]


def chime():
    rate = 22050
    n = int(rate * 0.25)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (520 + 520 * t) / rate
        out.append(0.5 * math.sin(phase) * (1 - t) * min(1, i / 200))
    return rate, out


def main():
    os.makedirs(os.path.join(OUT, "Pictures"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "Sounds"), exist_ok=True)
    write_png(os.path.join(OUT, "Pictures", "Emoji.png"), 128, 128, emoji_atlas)
    for level in LEVEL_MAPS:
        write_png(os.path.join(OUT, "Pictures", f"Level{level}.png"), 128, 128, level_picture(level))
    write_wav(os.path.join(OUT, "Sounds", "Click.wav"), *click())
    write_wav(os.path.join(OUT, "Sounds", "Open.wav"), *chime())
    table = os.path.join(os.path.dirname(OUT), "..", "Bundles", "ui", "Other", "TextAsset", "Emoji")
    os.makedirs(table, exist_ok=True)
    with open(os.path.join(table, "emoji_txt.txt"), "w") as f:
        f.write(emoji_table())


if __name__ == "__main__":
    main()

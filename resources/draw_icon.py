#!/usr/bin/env python3
"""Draws the application icon, resources/lystrel.png: a 256 x 256 RGBA PNG.

A rounded orange tile holding a player list: three rows, each a round avatar and a name bar.
Uses only the standard library; run it again after changing the drawing and commit the PNG.
"""
import os
import struct
import zlib

SIZE = 256
SS = 4  # supersampling per axis, for smooth edges


def rounded_rect(x, y, x0, y0, x1, y1, r):
    """Whether (x, y) lies inside the rectangle with corners rounded by r."""
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shade(x, y):
    """Colour (r, g, b, a) of the point (x, y) in icon pixels."""
    if not rounded_rect(x, y, 8, 8, 248, 248, 44):
        return (0, 0, 0, 0)
    # Tile: warm orange, darker towards the bottom.
    t = y / SIZE
    tile = (int(222 - 60 * t), int(118 - 40 * t), int(48 - 20 * t), 255)
    for row in range(3):
        top = 48 + row * 56
        cy = top + 20
        if (x - 70) ** 2 + (y - cy) ** 2 <= 19 ** 2:
            return (255, 244, 230, 255)
        if rounded_rect(x, y, 104, cy - 11, 208 - row * 24, cy + 11, 11):
            return (255, 244, 230, 255)
    # A thin rule under the list, like the table's grid lines.
    if 212 <= y <= 218 and 48 <= x <= 208:
        return (255, 244, 230, 160)
    return tile


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (SS * SS)
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                              round(acc[2] / acc[3]), round(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b""))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lystrel.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()

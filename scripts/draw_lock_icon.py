#!/usr/bin/env python3
"""Draws the padlock of the lock and login dialogs (Lindaro 1025, 32 x 32)."""
import sys

from png_file import write_png

W = H = 32
BODY = (196, 152, 40, 255)
EDGE = (120, 88, 16, 255)
SHACKLE = (112, 112, 120, 255)
HOLE = (40, 32, 16, 255)


def pixel(x, y):
    # Shackle: a ring of radius 6.5..9.5 around (16, 13), upper half only.
    dx, dy = x + 0.5 - 16, y + 0.5 - 13
    r = (dx * dx + dy * dy) ** 0.5
    if y < 15 and 6.5 <= r <= 9.5:
        return SHACKLE
    if 6 <= x <= 9 or 22 <= x <= 25:
        if 13 <= y < 15:
            return SHACKLE
    # Body with an edge and a keyhole.
    if 5 <= x <= 26 and 15 <= y <= 29:
        if x in (5, 26) or y in (15, 29):
            return EDGE
        kx, ky = x + 0.5 - 16, y + 0.5 - 20.5
        if kx * kx + ky * ky <= 4.5 or (15 <= x <= 16 and 21 <= y <= 25):
            return HOLE
        return BODY
    return (0, 0, 0, 0)


def png(path):
    write_png(path, W, H, pixel)


if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else "resources/Lindaro/1025.png")

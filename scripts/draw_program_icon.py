#!/usr/bin/env python3
"""Draws the program's icon (128 x 128): a Data Matrix label under a
reader's red scan line on a rounded dark blue tile. The window shows it and
the desktop entry names it (app/icons/varnis-tarvel.png)."""
import random
import sys

from png_file import write_png

W = H = 128
TILE = (28, 52, 92, 255)
EDGE = (16, 32, 60, 255)
LABEL = (236, 238, 240, 255)
DARK = (20, 20, 24, 255)
BEAM = (220, 40, 32, 255)
N = 14            # modules across the symbol
MODULE = 6        # pixels per module
ORIGIN = (W - N * MODULE) // 2

rng = random.Random(105)
DATA = [[rng.random() < 0.5 for _ in range(N)] for _ in range(N)]


def module_dark(col, row):
    # The finder: solid left column and bottom row; the clock: alternating
    # modules along the top row and the right column.
    if col == 0 or row == N - 1:
        return True
    if row == 0:
        return col % 2 == 0
    if col == N - 1:
        return row % 2 == 1
    return DATA[row][col]


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    if not inside_rounded(px, py, 2, 2, W - 2, H - 2, 18):
        return (0, 0, 0, 0)
    if not inside_rounded(px, py, 6, 6, W - 6, H - 6, 14):
        return EDGE
    # The scan line crosses the label a little below its middle.
    if 70 <= y <= 72 and 10 <= x < W - 10:
        return BEAM
    margin = 8
    if ORIGIN - margin <= x < ORIGIN + N * MODULE + margin and ORIGIN - margin <= y < ORIGIN + N * MODULE + margin:
        col, row = (x - ORIGIN) // MODULE, (y - ORIGIN) // MODULE
        if 0 <= col < N and 0 <= row < N and x >= ORIGIN and y >= ORIGIN and module_dark(col, row):
            return DARK
        return LABEL
    return TILE


if __name__ == "__main__":
    write_png(sys.argv[1] if len(sys.argv) > 1 else "app/icons/varnis-tarvel.png", W, H, pixel)

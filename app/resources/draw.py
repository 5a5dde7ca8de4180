#!/usr/bin/env python3
"""Draws the demonstration's icons and cursor: TEST.ico, A.ico and CRHANDPOINT.cur, named
after the resource groups they become.  Run it again after changing a drawing; the files it
writes are committed beside it.

Icons hold 32x32 and 16x16 images, cursors one 32x32 image; every image is 32-bit BGRA with
its 1-bit AND mask, as the ICO and CUR formats describe."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The hand: '#' outline, '.' white fill, ' ' transparent.  Hot spot at the fingertip.
HAND = """
     ##
    #..#
    #..#
    #..#
    #..#
    #..###
    #..#..###
    #..#..#..##
 ## #..#..#..#.#
#..##........#..#
#...#...........#
 #..............#
  #.............#
  #.............#
   #............#
   #...........#
    #..........#
    #.........#
     #........#
     #........#
     ##########
"""
HAND_HOTSPOT = (5, 1)


def image_entry(pixels, size):
    """BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, AND mask rows."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(stride)
        for x in range(size):
            r, g, b, a = pixels[y][x]
            colour += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    return header + bytes(colour) + bytes(mask)


def write_group(path, images, kind, hotspot=(0, 0)):
    """kind 1 = icon, 2 = cursor (its two word fields carry the hot spot)."""
    data = bytearray(struct.pack("<HHH", 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, pixels in images:
        blob = image_entry(pixels, size)
        f1, f2 = (1, 32) if kind == 1 else hotspot
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, f1, f2, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    for blob in blobs:
        data += blob
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(data)


def blank(size):
    return [[(0, 0, 0, 0)] * size for _ in range(size)]


def tarn_icon(size):
    """A mountain lake: sky, a grey peak with snow, dark water, framed."""
    s = size / 32.0
    p = blank(size)
    for y in range(size):
        for x in range(size):
            fx, fy = x / s, y / s
            if fx < 1 or fy < 1 or fx >= 31 or fy >= 31:
                p[y][x] = (40, 40, 60, 255)
            elif fy >= 21:
                wave = (int(fx + fy * 2) % 6) == 0
                p[y][x] = (120, 170, 230, 255) if wave else (30, 80, 160, 255)
            elif abs(fx - 16) < (fy - 5) * 1.1:
                snow = fy < 10
                p[y][x] = (245, 245, 250, 255) if snow else (110, 110, 120, 255)
            elif abs(fx - 25) < (fy - 12) * 1.4:
                p[y][x] = (80, 90, 95, 255)
            else:
                p[y][x] = (170, 215, 245, 255)
    return p


def letter_icon(size):
    """A rounded orange tile with a white letter A."""
    s = size / 32.0
    p = blank(size)
    for y in range(size):
        for x in range(size):
            fx, fy = x / s + 0.5 / s, y / s + 0.5 / s
            corner = min(fx, 32 - fx) < 4 and min(fy, 32 - fy) < 4
            if corner and (min(fx, 32 - fx) - 4) ** 2 + (min(fy, 32 - fy) - 4) ** 2 > 16:
                continue
            colour = (230, 120, 20, 255)
            legs = 6 <= fy <= 27 and abs(abs(fx - 16) - (fy - 6) * 0.45) < 2.2
            bar = 18 <= fy <= 21 and abs(fx - 16) < (fy - 6) * 0.45
            if legs or bar:
                colour = (255, 255, 255, 255)
            p[y][x] = colour
    return p


def hand_cursor():
    p = blank(32)
    rows = HAND.strip("\n").split("\n")
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                p[y][x] = (0, 0, 0, 255)
            elif c == ".":
                p[y][x] = (255, 255, 255, 255)
    return p


if __name__ == "__main__":
    write_group("TEST.ico", [(32, tarn_icon(32)), (16, tarn_icon(16))], 1)
    write_group("A.ico", [(32, letter_icon(32)), (16, letter_icon(16))], 1)
    write_group("CRHANDPOINT.cur", [(32, hand_cursor())], 2, HAND_HOTSPOT)

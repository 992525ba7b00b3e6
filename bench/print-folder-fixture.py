#!/usr/bin/env python3
"""Writes a dataset folder of generated two-sided cards for the print folder benchmark:
<cards> cards, each a "<id>_Front.png" and a "<id>_Back.png" of 700 by 1000 pixels, like the
ones the bulk generator writes. A few distinct pictures are drawn; every file differs from the
others by a text chunk naming it, so that each is read as a file of its own."""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 700, 1000


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def picture(seed):
    rows = bytearray()
    state = seed * 2654435761 & 0xFFFFFFFF
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            noise = (state >> 16) & 0x3 if 260 < y < 360 else 0  # the "photo" band does not compress well
            rows += bytes(((x * 255 // WIDTH + noise) & 255, (y * 255 // HEIGHT + seed * 40) & 255, (120 + noise * 3) & 255))
    header = struct.pack('>IIBBBBB', WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return chunk(b'IHDR', header), chunk(b'IDAT', zlib.compress(bytes(rows), 6))


def main():
    folder = sys.argv[1]
    cards = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    os.makedirs(folder, exist_ok=True)
    pictures = [picture(seed) for seed in range(4)]
    for index in range(cards):
        for side, offset in (('Front', 0), ('Back', 2)):
            name = f'rec_Bench_{index}_{side}.png'
            ihdr, idat = pictures[(index + offset) % len(pictures)]
            text = chunk(b'tEXt', b'Comment\x00' + name.encode())
            with open(os.path.join(folder, name), 'wb') as out:
                out.write(b'\x89PNG\r\n\x1a\n' + ihdr + text + idat + chunk(b'IEND', b''))


if __name__ == '__main__':
    main()

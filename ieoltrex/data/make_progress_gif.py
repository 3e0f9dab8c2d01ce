#!/usr/bin/env python3
"""Writes progress.gif, the progress dialog's animation: eight dots in a ring, one lit
after the other (GIF89a, 48x48, one small frame per step over a first full frame, each
disposed back to the background)."""
import math
import struct
import sys

SIZE = 48
PALETTE = [(0xEE, 0xEE, 0xEE), (0xB0, 0xB0, 0xB0), (0x20, 0x50, 0xC0), (0, 0, 0)]


def lzw(pixels, min_code=2):
    """GIF LZW, resetting the table before it fills."""
    clear, end = 1 << min_code, (1 << min_code) + 1
    codes, size, table = [clear], min_code + 1, {}
    nxt = end + 1
    prefix = None
    for p in pixels:
        key = (prefix, p)
        if prefix is None:
            prefix = p
        elif key in table:
            prefix = table[key]
        else:
            codes.append((prefix, size))
            table[key] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
            if nxt >= 4095:
                codes.append((clear, size))
                table, nxt, size = {}, end + 1, min_code + 1
            prefix = p
    codes.append((prefix, size))
    codes.append((end, size))
    out, acc, bits = bytearray(), 0, 0
    first = codes.pop(0)
    for code, width in [(first, min_code + 1)] + codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc)
    blocks = bytearray([min_code])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def dot_centres():
    return [(SIZE / 2 + 16 * math.cos(2 * math.pi * i / 8), SIZE / 2 + 16 * math.sin(2 * math.pi * i / 8))
            for i in range(8)]


def image(left, top, w, h, pixels, delay, disposal):
    gce = b"!\xF9\x04" + bytes([disposal << 2]) + struct.pack("<H", delay) + b"\x00\x00"
    desc = b"," + struct.pack("<HHHH", left, top, w, h) + b"\x00"
    return gce + desc + lzw(pixels)


def main(path):
    centres = dot_centres()
    full = []
    for y in range(SIZE):
        for x in range(SIZE):
            full.append(1 if any((x - cx) ** 2 + (y - cy) ** 2 <= 16 for cx, cy in centres) else 0)
    data = bytearray(b"GIF89a" + struct.pack("<HH", SIZE, SIZE) + bytes([0x81, 0, 0]))
    for r, g, b in PALETTE:
        data += bytes([r, g, b])
    data += b"!\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    data += image(0, 0, SIZE, SIZE, full, 10, 1)
    for cx, cy in centres:
        left, top = int(cx) - 5, int(cy) - 5
        px = [2 if (x + left - cx) ** 2 + (y + top - cy) ** 2 <= 16
              else full[(y + top) * SIZE + x + left] for y in range(10) for x in range(10)]
        data += image(left, top, 10, 10, px, 10, 3)
    data += b";"
    open(path, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "progress.gif")

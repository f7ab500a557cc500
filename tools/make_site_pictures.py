#!/usr/bin/env python3
"""Draws the shipped care-log pictures (logo and icon) without any imaging library.

The GIF is written with an uncompressed LZW stream (a clear code every few pixels keeps
the code width fixed), which every browser reads.
"""
import struct
import sys

PALETTE = [(255, 255, 255), (31, 94, 140), (120, 170, 205), (200, 40, 40),
           (240, 240, 240), (0, 0, 0), (90, 150, 90), (250, 210, 80)]


def logo_pixels(size=48):
    """A blue rounded square with a white cross: the care log's mark."""
    px = []
    for y in range(size):
        for x in range(size):
            edge = min(x, y, size - 1 - x, size - 1 - y)
            corner = (min(x, size - 1 - x) < 6 and min(y, size - 1 - y) < 6 and
                      (min(x, size - 1 - x) - 6) ** 2 + (min(y, size - 1 - y) - 6) ** 2 > 36)
            if corner:
                px.append(0)
            elif abs(x - size // 2) < 6 and 10 <= y < size - 10 or \
                    abs(y - size // 2) < 6 and 10 <= x < size - 10:
                px.append(0)
            else:
                px.append(1 if edge > 2 else 2)
    return px


def gif(width, height, pixels):
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF2, 0, 0)  # 8-colour global table
    for r, g, b in PALETTE:
        out += bytes((r, g, b))
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_code = 3
    clear, eoi = 1 << min_code, (1 << min_code) + 1
    codes = []
    for i, p in enumerate(pixels):
        if i % 5 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(eoi)
    bits, nbits, data = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 4
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    out.append(min_code)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\x00\x3B"
    return bytes(out)


def ico(size, pixels):
    """A 32-bit BMP icon of one image."""
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b = PALETTE[pixels[y * size + x]]
            row += bytes((b, g, r, 255))
        rows.append(bytes(row))
    xor = b"".join(rows)
    and_mask = b"\x00" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask),
                         0, 0, 0, 0)
    image = header + xor + and_mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32,
                                                      len(image), 22) + image


if __name__ == "__main__":
    site = sys.argv[1] if len(sys.argv) > 1 else "site"
    with open(f"{site}/img/logo.gif", "wb") as f:
        f.write(gif(48, 48, logo_pixels(48)))
    with open(f"{site}/favicon.ico", "wb") as f:
        f.write(ico(16, [p for p in logo_pixels(16)]))

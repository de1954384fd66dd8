#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Turns an X window dump (xwd, 24/32 bits per pixel, ZPixmap) into a PNG,
optionally cut to a rectangle and enlarged a whole number of times (for OCR):
xwd_to_png.py IN.xwd OUT.png [X Y W H [SCALE]]."""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"unsupported xwd: {bits_per_pixel} bits per pixel")
    pixels = data[header_size + ncolors * 12:]
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:(y * bytes_per_line) + width * step]
        row = bytearray()
        for x in range(width):
            chunk = line[x * step:x * step + step]
            value = int.from_bytes(chunk, "little" if order == "<" else "big")
            row += bytes((value >> s) & 0xFF for s in shifts)
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    width, height, rows = read_xwd(open(sys.argv[1], "rb").read())
    if len(sys.argv) >= 7:
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        rows = [row[x * 3:(x + w) * 3] for row in rows[y:y + h]]
        width, height = w, h
    if len(sys.argv) == 8:
        scale = int(sys.argv[7])
        rows = [b"".join(row[i:i + 3] * scale for i in range(0, len(row), 3)) for row in rows for _ in range(scale)]
        width, height = width * scale, height * scale
    write_png(sys.argv[2], width, height, rows)


main()

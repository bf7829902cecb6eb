#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Differences between two raw 4:2:0 8-bit clips inside a rectangle.

  colours.py W H A B X0 Y0 X1 Y1   prints "MEAN MAX": the mean and the largest
                                   absolute difference over every sample of
                                   the three planes inside [X0,X1) x [Y0,Y1)
                                   (the chroma planes at half the coordinates)
"""
import sys


def main(argv):
    if len(argv) != 8:
        sys.exit(__doc__)
    width, height = int(argv[0]), int(argv[1])
    x0, y0, x1, y1 = (int(v) for v in argv[4:8])
    with open(argv[2], 'rb') as f:
        a = f.read()
    with open(argv[3], 'rb') as f:
        b = f.read()
    cw, ch = (width + 1) // 2, (height + 1) // 2
    frame = width * height + 2 * cw * ch
    if len(a) != len(b) or len(a) == 0 or len(a) % frame:
        sys.exit(f'{argv[2]} holds {len(a)} bytes, {argv[3]} {len(b)}, not whole {width} x {height} frames of both')
    planes = [(0, width, x0, y0, x1, y1),
              (width * height, cw, x0 // 2, y0 // 2, x1 // 2, y1 // 2),
              (width * height + cw * ch, cw, x0 // 2, y0 // 2, x1 // 2, y1 // 2)]
    total = count = largest = 0
    for start in range(0, len(a), frame):
        for offset, stride, px0, py0, px1, py1 in planes:
            for y in range(py0, py1):
                row = start + offset + y * stride
                for p, q in zip(a[row + px0:row + px1], b[row + px0:row + px1]):
                    d = abs(p - q)
                    total += d
                    largest = max(largest, d)
            count += (py1 - py0) * (px1 - px0)
    print(f'{total / count:.3f} {largest}')


if __name__ == '__main__':
    main(sys.argv[1:])

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures decoded frames for the video tests: raw files as ffmpeg writes
them with -f rawvideo -pix_fmt rgb24 (or gray with --gray), frame after frame.

  frames.py [--gray] inside  W H A B X0 Y0 X1 Y1   largest per-frame mean absolute
                                                   difference of A and B inside
                                                   the rectangle [X0,X1) x [Y0,Y1)
  frames.py [--gray] outside W H A B X0 Y0 X1 Y1   smallest per-frame mean absolute
                                                   difference outside it
  frames.py [--gray] whole   W H A B               largest per-frame mean absolute
                                                   difference over the whole frame
  frames.py [--gray] still   W H A                 largest mean absolute difference
                                                   of any frame of A from its first

Differences are in levels of one channel (0 to 255), averaged over every
channel of every pixel counted. Each prints one number with two decimals; it
fails (status 1, a line on stderr) when a file does not hold whole frames or
A and B do not hold the same number of them.
"""
import sys


def frames_of(path, width, height, channels):
    size = width * height * channels
    with open(path, 'rb') as f:
        data = f.read()
    if not data or len(data) % size:
        sys.exit(f'{path}: {len(data)} bytes are not whole {width}x{height} frames of {channels} bytes a pixel')
    return [data[i:i + size] for i in range(0, len(data), size)]


def main(argv):
    channels = 3
    if argv[:1] == ['--gray']:
        channels, argv = 1, argv[1:]
    if len(argv) < 4 or argv[0] not in ('inside', 'outside', 'whole', 'still'):
        sys.exit(__doc__)
    what, width, height = argv[0], int(argv[1]), int(argv[2])

    def mad(fa, fb, spans):
        """Mean absolute difference over spans (y, x0, x1) of pixels."""
        total = count = 0
        for y, x0, x1 in spans:
            start, end = (y * width + x0) * channels, (y * width + x1) * channels
            total += sum(abs(p - q) for p, q in zip(fa[start:end], fb[start:end]))
            count += end - start
        return total / count if count else 0.0

    everything = [(y, 0, width) for y in range(height)]
    a = frames_of(argv[3], width, height, channels)
    if what == 'still':
        result = max(mad(a[0], f, everything) for f in a)
    else:
        b = frames_of(argv[4], width, height, channels)
        if len(a) != len(b):
            sys.exit(f'{argv[3]} holds {len(a)} frames, {argv[4]} {len(b)}')
        if what == 'whole':
            result = max(mad(fa, fb, everything) for fa, fb in zip(a, b))
        else:
            x0, y0, x1, y1 = (int(v) for v in argv[5:9])
            x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, width), min(y1, height)
            if what == 'inside':
                spans = [(y, x0, x1) for y in range(y0, y1)]
                result = max(mad(fa, fb, spans) for fa, fb in zip(a, b))
            else:
                spans = [s for y in range(height)
                         for s in ([(y, 0, width)] if y < y0 or y >= y1 else [(y, 0, x0), (y, x1, width)])
                         if s[2] > s[1]]
                result = min(mad(fa, fb, spans) for fa, fb in zip(a, b))
    print(f'{result:.2f}')


if __name__ == '__main__':
    main(sys.argv[1:])

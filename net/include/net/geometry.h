// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <ostream>

namespace vemora {

// A pixel position: x grows to the right, y downwards, origin at the top-left pixel.
struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Point a, Point b) { return !(a == b); }
    friend std::ostream &operator<<(std::ostream &os, Point p)
    {
        return os << '(' << p.x << ", " << p.y << ')';
    }
};

// One block: top-left, then bottom-right. Filling and sampling treat the
// bottom-right as exclusive; outline drawing treats it as inclusive.
struct RectPair {
    Point tl;
    Point br;

    friend bool operator==(const RectPair &a, const RectPair &b) { return a.tl == b.tl && a.br == b.br; }
    friend bool operator!=(const RectPair &a, const RectPair &b) { return !(a == b); }
    friend std::ostream &operator<<(std::ostream &os, const RectPair &r)
    {
        return os << '[' << r.tl << ", " << r.br << ']';
    }
};

// Corners of a square in the order top-left, top-right, bottom-right, bottom-left.
using Corners = std::array<Point, 4>;

// Image size as the net holds it: rows first.
struct ImageSize {
    int height = 0;
    int width = 0;
};

} // namespace vemora

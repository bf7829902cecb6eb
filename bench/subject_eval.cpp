// SPDX-License-Identifier: GPL-3.0-or-later
// How well each way of finding a picture's subject agrees with the boxes a
// person drew: vemora-subject-eval BOXES.csv PHOTO_DIR (bench/eval/boxes.csv,
// the photos from bench/eval/fetch-photos.sh). Prints for each method the hits
// (the centre inside the box) on the tune half, the held-out half and the
// drawn pictures, and the median and mean distance from the box in percent of
// the picture's shorter side (0 when inside). Exits 1 when the file is unreadable.
#include "subject/centre_suggestion.h"
#include "subject/face_finder.h"
#include "subject/suggestion_scale.h"

#include "salient_region.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vemora::CentreSuggestion;

// One picture with the area its subject fills, in pixels of the picture as decoded. The pictures
// stay in memory for the whole run, because main hands each of them to every method.
struct Case {
    std::string name;
    cv::Mat picture;
    cv::Rect2d box;     // x1, y1 exclusive
    std::string half;   // tune, held-out or drawn
};

// A method gives a centre in pixel-edge coordinates of the picture it is
// handed; nothing means it found no subject, and the middle serves.
using Method = std::function<std::optional<cv::Point2d>(const cv::Mat &)>;

// Edge coordinates count the borders between pixels, so a 1200 pixel wide picture has its middle
// at 600.0, between pixels 599 and 600, with no half pixel to add.
cv::Point2d middle_of(const cv::Mat &picture) { return {picture.cols / 2.0, picture.rows / 2.0}; }

cv::Mat grey_of(const cv::Mat &picture)
{
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

// The peak of a saliency map smoothed at a sixteenth of its longer side, in
// pixels of a picture of the given size.
cv::Point2d smoothed_peak(const cv::Mat &map, cv::Size picture)
{
    cv::Mat smooth;
    // The blur follows the map's size, not the picture's: a map 64 wide and 43 high gets a sigma
    // of 4. The empty kernel size lets OpenCV derive the kernel from sigma.
    const double sigma = std::max(map.cols, map.rows) / 16.0;
    cv::GaussianBlur(map, smooth, cv::Size(), sigma, sigma, cv::BORDER_REFLECT_101);
    cv::Point at;
    cv::minMaxLoc(smooth, nullptr, nullptr, nullptr, &at);
    // minMaxLoc gives a pixel's index, and the added half moves to that pixel's centre before
    // scaling. Column 31 of a 64 wide map becomes 31.5 * 1200 / 64 = 590.6 in a 1200 wide picture.
    return {(at.x + 0.5) * picture.width / map.cols, (at.y + 0.5) * picture.height / map.rows};
}

cv::Mat shrunk(const cv::Mat &picture, int side)
{
    // The cap at 1.0 leaves a picture that is already small enough at its size. With side 64, 1200
    // x 800 shrinks to 64 x 43, keeping its proportions but for the rounding.
    const double factor = std::min(1.0, static_cast<double>(side) / std::max(picture.cols, picture.rows));
    cv::Mat small;
    cv::resize(picture, small, cv::Size(), factor, factor, cv::INTER_AREA);
    return small;
}

// The centre stays in the coordinates of whatever picture was searched, so a caller that searched
// a scaled copy has to scale it back itself.
std::optional<cv::Point2d> of_region(const std::optional<vemora::SalientRegion> &region)
{
    if (!region)
        return std::nullopt;
    return region->centre;
}

std::optional<cv::Point2d> largest_face(const cv::Mat &picture)
{
    // The search runs on the scaled copy, and the face's centre is carried back with a ratio for
    // each axis, as rounding the copy's size can make the two differ. A face at x 100, 50 wide, in
    // a copy half as wide as the picture gives (100 + 25) * 2 = 250.
    const cv::Mat scaled = vemora::scale_for_suggestion(picture);
    const vemora::FaceSearch faces = vemora::find_largest_face(grey_of(scaled), vemora::face_cascade_path({}));
    if (!faces.largest_face)
        return std::nullopt;
    const cv::Rect &f = *faces.largest_face;
    return cv::Point2d((f.x + f.width / 2.0) * picture.cols / scaled.cols,
                       (f.y + f.height / 2.0) * picture.rows / scaled.rows);
}

std::optional<cv::Point2d> largest_cat_face(const cv::Mat &picture)
{
    // Same mapping back to the full picture as in largest_face, from a scaled copy of its own.
    const cv::Mat scaled = vemora::scale_for_suggestion(picture);
    const std::optional<cv::Rect> cat = vemora::find_largest_cat_face(grey_of(scaled), vemora::cat_cascade_paths({}));
    if (!cat)
        return std::nullopt;
    return cv::Point2d((cat->x + cat->width / 2.0) * picture.cols / scaled.cols,
                       (cat->y + cat->height / 2.0) * picture.rows / scaled.rows);
}

// Faces, then cat faces, then the contrast pass alone, taking its region only
// when it stands out at least this much (without the spectral residual).
std::optional<cv::Point2d> faces_then_contrast(const cv::Mat &p, double least_standing)
{
    // The first finder with an answer ends the search, so least_standing has no effect on a
    // picture where a face or cat face is found.
    if (auto face = largest_face(p))
        return face;
    if (auto cat = largest_cat_face(p))
        return cat;
    const cv::Mat scaled = vemora::scale_for_suggestion(p);
    const vemora::ContrastingRegion found = vemora::find_contrasting_region(scaled);
    // A region exactly at the threshold is kept. With 3.0, one standing out 2.9 times is dropped
    // and main scores the middle instead.
    if (!found.region || found.standing < least_standing)
        return std::nullopt;
    return cv::Point2d(found.region->centre.x * p.cols / scaled.cols, found.region->centre.y * p.rows / scaled.rows);
}

// Faces, then cat faces, then the salient region's centre moved this share
// of the way to the picture's middle, but kept within the region's box.
std::optional<cv::Point2d> pulled_to_middle(const cv::Mat &p, double share)
{
    // Face centres are returned as found; only the salient region's centre is pulled.
    if (auto face = largest_face(p))
        return face;
    if (auto cat = largest_cat_face(p))
        return cat;
    const cv::Mat scaled = vemora::scale_for_suggestion(p);
    const std::optional<vemora::SalientRegion> region = vemora::find_salient_region(scaled);
    if (!region)
        return std::nullopt;
    const cv::Point2d middle(scaled.cols / 2.0, scaled.rows / 2.0);
    // In a copy 600 wide the middle is at x 300, so a centre at 120 with a share of 1/3 moves to
    // 120 + 60 = 180. If the box spans 90 to 150, the clamp below brings it back to 150. A share
    // of 1 therefore gives the point of the box nearest to the middle.
    const cv::Point2d pulled = region->centre + share * (middle - region->centre);
    const cv::Rect2d &b = region->box;
    const cv::Point2d kept(std::clamp(pulled.x, b.x, b.br().x), std::clamp(pulled.y, b.y, b.br().y));
    return cv::Point2d(kept.x * p.cols / scaled.cols, kept.y * p.rows / scaled.rows);
}

// A row of the result table: the text printed in its first column, and the method scored for it.
struct Named {
    const char *name;
    Method find;
};

// The order here is the order of the printed rows. Each method gets the full picture and must
// answer in that picture's coordinates, whatever copy it searches. The last one finds nothing on
// purpose, which makes its row the baseline the others have to beat.
std::vector<Named> methods()
{
    return {
        {"pipeline (faces, cat faces, salient region)",
         [](const cv::Mat &p) -> std::optional<cv::Point2d> {
             const CentreSuggestion s = vemora::suggest_centre(p, 1);
             // A suggestion that fell back to the middle is reported as nothing found, so main
             // supplies the same exact middle here as for the other methods.
             if (s.reason == vemora::CentreReason::Middle)
                 return std::nullopt;
             // The suggestion names a pixel, and the added half turns its index into the pixel's
             // centre in edge coordinates.
             return cv::Point2d(s.center.x + 0.5, s.center.y + 0.5);
         }},
        {"faces alone (else the middle)", largest_face},
        {"faces, cat faces, contrast region (no spectral residual)",
         [](const cv::Mat &p) { return faces_then_contrast(p, 0.0); }},
        {"pipeline, salient centre pulled a third of the way to the middle within its box",
         [](const cv::Mat &p) { return pulled_to_middle(p, 1.0 / 3); }},
        {"pipeline, salient centre pulled half way to the middle within its box",
         [](const cv::Mat &p) { return pulled_to_middle(p, 0.5); }},
        {"pipeline, salient centre pulled to the middle within its box",
         [](const cv::Mat &p) { return pulled_to_middle(p, 1.0); }},
        {"faces, cat faces, contrast region standing out 3 times",
         [](const cv::Mat &p) { return faces_then_contrast(p, 3.0); }},
        {"faces, cat faces, contrast region standing out 4 times",
         [](const cv::Mat &p) { return faces_then_contrast(p, 4.0); }},
        {"salient region alone (no faces)",
         [](const cv::Mat &p) {
             const cv::Mat scaled = vemora::scale_for_suggestion(p);
             std::optional<cv::Point2d> c = of_region(vemora::find_salient_region(scaled));
             // Until here the centre is in the scaled copy's pixels. Both new coordinates are
             // computed before the assignment replaces the old ones.
             if (c)
                 *c = {c->x * p.cols / scaled.cols, c->y * p.rows / scaled.rows};
             return c;
         }},
        {"spectral residual alone (ours)",
         [](const cv::Mat &p) { return of_region(vemora::find_spectral_residual_region(p)); }},
        {"OpenCV spectral residual, peak",
         [](const cv::Mat &p) -> std::optional<cv::Point2d> {
             const cv::Mat small = shrunk(grey_of(p), 64);
             auto residual = cv::saliency::StaticSaliencySpectralResidual::create();
             // The algorithm resizes its input to this width and height before its transform, so
             // giving it the shrunk picture's own size keeps the proportions.
             residual->setImageWidth(small.cols);
             residual->setImageHeight(small.rows);
             cv::Mat map;
             if (!residual->computeSaliency(small, map))
                 return std::nullopt;
             return smoothed_peak(map, p.size());
         }},
        {"OpenCV fine grained, peak",
         [](const cv::Mat &p) -> std::optional<cv::Point2d> {
             const cv::Mat small = shrunk(p, 256);
             cv::Mat map;
             if (!cv::saliency::StaticSaliencyFineGrained::create()->computeSaliency(small, map))
                 return std::nullopt;
             // In floating point the blur in smoothed_peak keeps fractions that 8-bit values would
             // round away, which could leave several pixels tied for the peak.
             map.convertTo(map, CV_32F);
             return smoothed_peak(map, p.size());
         }},
        {"middle", [](const cv::Mat &) { return std::optional<cv::Point2d>(); }},
    };
}

// --- The drawn pictures ------------------------------------------------------

constexpr int kWidth = 1200, kHeight = 800;

cv::Mat gradient()
{
    // Each call allocates a new picture, which the drawn cases rely on because they paint into it.
    // No channel reaches its limit over this size: blue runs from 60 to 240, green from 80 to 176
    // and red from 90 to 190.
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(x * 0.15 + 60),
                                                    cv::saturate_cast<uchar>(y * 0.12 + 80),
                                                    cv::saturate_cast<uchar>(x * 0.05 + y * 0.05 + 90));
    }
    return picture;
}

// Passing a cv::Mat by value copies only its header, so this paints into the caller's pixels and
// returns the same picture; nested calls add up on one background. The area must lie inside the
// picture.
cv::Mat checkered(cv::Mat picture, cv::Rect area, int square = 10)
{
    for (int y = area.y; y < area.br().y; ++y) {
        for (int x = area.x; x < area.br().x; ++x) {
            // Squares are counted from the area's own corner, so the first is always light. At 25
            // across and 10 down the sum is 2 + 1 = 3, which is odd and gives the green one.
            const bool light = ((x - area.x) / square + (y - area.y) / square) % 2 == 0;
            picture.at<cv::Vec3b>(y, x) = light ? cv::Vec3b(250, 5, 250) : cv::Vec3b(5, 250, 5);
        }
    }
    return picture;
}

// The middle tenth of each side: where a picture without a subject should be centred.
cv::Rect2d middle_box() { return {kWidth * 0.45, kHeight * 0.45, kWidth * 0.1, kHeight * 0.1}; }

std::vector<Case> drawn_cases()
{
    // These rectangles are both what is painted and the box a centre must fall in, so the two
    // cannot drift apart. The corner patch ends exactly at the picture's edges, 1200 and 800.
    const cv::Rect patch(770, 150, 120, 120), corner(1080, 680, 120, 120);
    const cv::Rect small(150, 500, 70, 70), large(800, 300, 180, 180);
    cv::Mat disks = gradient();
    cv::circle(disks, {250, 250}, 40, cv::Scalar(30, 30, 220), cv::FILLED);
    // The expected box in the list below is written out from this disk: 800 - 120 = 680, 520 - 120
    // = 400 and a side of 2 * 120 = 240. Change them together.
    cv::circle(disks, {800, 520}, 120, cv::Scalar(30, 30, 220), cv::FILLED);
    return {
        {"checkered patch on a gradient", checkered(gradient(), patch), patch, "drawn"},
        {"patch in a corner", checkered(gradient(), corner), corner, "drawn"},
        {"flat picture", cv::Mat(kHeight, kWidth, CV_8UC3, cv::Scalar::all(128)), middle_box(), "drawn"},
        {"gradient alone", gradient(), middle_box(), "drawn"},
        {"two patches, the larger", checkered(checkered(gradient(), small), large), large, "drawn"},
        {"two disks, the larger", disks, cv::Rect2d(680, 400, 240, 240), "drawn"},
    };
}

// --- The photos --------------------------------------------------------------

bool read_photos(const std::string &table, const std::string &folder, std::vector<Case> &cases)
{
    std::ifstream in(table);
    if (!in) {
        std::cerr << "cannot read " << table << '\n';
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Skips blank lines, # comments and the header row, which is known by its first column's
        // name.
        if (line.empty() || line[0] == '#' || line.rfind("file,", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string file, half, number;
        double edge[4] = {};
        std::getline(fields, file, ',');
        // The columns are the file, then left, top, right and bottom, then the half. Each edge
        // must be a number, as stod throws on anything else.
        for (double &e : edge) {
            std::getline(fields, number, ',');
            e = std::stod(number);
        }
        std::getline(fields, half, ',');
        const cv::Mat picture = cv::imread(folder + "/" + file, cv::IMREAD_COLOR);
        if (picture.empty()) {
            std::cerr << "cannot decode " << folder << "/" << file << " (run bench/eval/fetch-photos.sh)\n";
            // One missing photo stops the run, so no table is printed from a partial set.
            return false;
        }
        cases.push_back({file, picture, cv::Rect2d(edge[0], edge[1], edge[2] - edge[0], edge[3] - edge[1]), half});
    }
    return true;
}

// On each axis at most one difference is positive, and between the edges the 0.0 wins. For a box
// from (680, 400) to (920, 640), the point (950, 680) is 30 and 40 away, so 50 in all. A point on
// the edge counts as inside.
double distance_from(const cv::Rect2d &box, cv::Point2d p)
{
    const double dx = std::max({box.x - p.x, 0.0, p.x - box.br().x});
    const double dy = std::max({box.y - p.y, 0.0, p.y - box.br().y});
    return std::hypot(dx, dy);
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    // An empty group gives 0 here and in median, so the table shows a number instead of the result
    // of 0 / 0.
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Sorts its own copy, leaving the tally's order alone. An even count averages the middle two: 0,
// 0, 2, 6 gives 1.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The results of one method on one group of pictures. Distances are in percent, and each missed
// name is added with a space before it.
struct Tally {
    int hits = 0, count = 0;
    std::vector<double> distances;
    std::string misses;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: vemora-subject-eval BOXES.csv PHOTO_DIR [--misses]\n";
        return 2;
    }
    const bool list_misses = argc == 4 && std::string(argv[3]) == "--misses";
    std::vector<Case> cases;
    if (!read_photos(argv[1], argv[2], cases))
        return 1;
    // Moving out of the loop's vector is fine, as the temporary lives until the loop ends and is
    // not used again.
    for (Case &c : drawn_cases())
        cases.push_back(std::move(c));

    std::printf("| method | hits, tune half | hits, held-out half | drawn pictures | distance, median (tune / held-out) "
                "| distance, mean (tune / held-out) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Named &method : methods()) {
        Tally tune, held, drawn;
        for (const Case &c : cases) {
            // A method that found nothing is scored at the middle like any other answer, so it can
            // still hit, as it does on the flat picture.
            const cv::Point2d centre = method.find(c.picture).value_or(middle_of(c.picture));
            const double distance = distance_from(c.box, centre) / std::min(c.picture.cols, c.picture.rows);
            // The text must match exactly; anything but these two names is counted with the drawn
            // pictures.
            Tally &t = c.half == "tune" ? tune : c.half == "held-out" ? held : drawn;
            ++t.count;
            // Inside the box the distance is exactly 0, not merely small, and dividing by the
            // shorter side keeps it so, which makes the equality test reliable.
            t.hits += distance == 0;
            t.distances.push_back(100 * distance);
            if (distance > 0)
                t.misses += " " + c.name;
        }
        std::printf("| %s | %d / %d | %d / %d | %d / %d | %.0f %% / %.0f %% | %.1f %% / %.1f %% |\n", method.name,
                    tune.hits, tune.count, held.hits, held.count, drawn.hits, drawn.count, median(tune.distances),
                    median(held.distances), mean(tune.distances), mean(held.distances));
        if (list_misses)
            // The held-out half's misses stay unnamed: methods are tuned on the rest.
            std::printf("  missed:%s%s\n", tune.misses.c_str(), drawn.misses.c_str());
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/face_finder.h"

#include "cascade_scan.h"

#include "subject/centre_suggestion.h"
#include "util/problem.h"

#include <opencv2/objdetect.hpp>

#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace vemora {

namespace {

constexpr const char *kDebianCascade = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml";
constexpr const char *kDebianCatCascades[] = {"/usr/share/opencv4/haarcascades/haarcascade_frontalcatface.xml",
                                              "/usr/share/opencv4/haarcascades/haarcascade_frontalcatface_extended.xml"};

// OpenCV's second alternative frontal cascade: half the time of the default
// one and fewer false faces. Windows grow by a fifth a step; a face needs
// more hits than kMinNeighbours (docs/automatic-centre.md, "Faces").
constexpr int kMinNeighbours = 6;
constexpr double kScaleStep = 1.2;
// How far windows may differ to count as one face: detectMultiScale's own.
constexpr double kFaceGrouping = 0.2;
// The smallest window searched, as a share of the shorter side: smaller
// faces are no subject for a detail area, and the small windows cost most
// (docs/automatic-centre.md, "Faces").
constexpr int kShorterSidePerFace = 12;
constexpr int kCascadeWindow = 24;

// A classifier keeps per-picture buffers while it detects, so one instance
// cannot serve two threads at once. Calls share it under a lock instead of
// each parsing the cascade again: detectMultiScale spreads itself over the
// cores anyway.
struct LoadedCascade {
    std::mutex in_use;
    cv::CascadeClassifier classifier;
    bool readable = false;
};

// Opened without waiting and checked to be a regular file, so that a FIFO
// or a device under the cascade's name cannot hold the search. OpenCV then
// reads the file this descriptor has open, not whatever the name points to
// by then.
bool load_regular_file(cv::CascadeClassifier &classifier, const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool loaded = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        try {
            loaded = classifier.load("/proc/self/fd/" + std::to_string(fd));
        } catch (const cv::Exception &) {
            loaded = false; // a malformed file: no face search, as for a missing one
        }
    }
    ::close(fd);
    return loaded;
}

LoadedCascade &cascade_at(const std::string &path)
{
    static std::mutex registry_lock;
    static std::map<std::string, std::unique_ptr<LoadedCascade>> registry;
    const std::lock_guard<std::mutex> lock(registry_lock);
    std::unique_ptr<LoadedCascade> &slot = registry[path];
    if (!slot) {
        slot = std::make_unique<LoadedCascade>();
        slot->readable = load_regular_file(slot->classifier, path);
    }
    return *slot;
}

// Ties in size go to the topmost, then leftmost face, so the pick does not
// depend on the order the detector's threads report in.
bool smaller_face(const cv::Rect &a, const cv::Rect &b)
{
    return std::make_tuple(a.area(), -a.y, -a.x) < std::make_tuple(b.area(), -b.y, -b.x);
}

// The cat cascades are far weaker than the face cascade: their hits are
// pooled, and only faces of a quarter of the shorter side count
// (docs/automatic-centre.md, "Cat faces").
constexpr int kShorterSidePerCatFace = 4;
constexpr int kCatHitsNeeded = 5;
constexpr double kCatGrouping = 0.2;
// The cat cascades' hits were counted at steps of a tenth; they take a few
// milliseconds at the size they search from.
constexpr double kCatScaleStep = 1.1;

// Raw hits of one cascade, grouped later with the others'.
std::vector<cv::Rect> raw_hits(LoadedCascade &cascade, const cv::Mat &grey, int smallest)
{
    std::vector<cv::Rect> hits;
    const std::lock_guard<std::mutex> lock(cascade.in_use);
    cascade.classifier.detectMultiScale(grey, hits, kCatScaleStep, 0, 0, cv::Size(smallest, smallest));
    return hits;
}

} // namespace

const char *unreadable_cascade_wording()
{
    return QT_TRANSLATE_NOOP("CentreSuggestion",
                             "The face detector's cascade file \"%1\" could not be read; using the most salient "
                             "region instead.");
}

std::string face_cascade_path(const SubjectOptions &options)
{
    if (!options.cascade_path.empty())
        return options.cascade_path;
    if (const char *from_environment = std::getenv("VEMORA_FACE_CASCADE"); from_environment && *from_environment)
        return from_environment;
    return kDebianCascade;
}

FaceSearch find_largest_face(const cv::Mat &grey, const std::string &cascade_path)
{
    LoadedCascade &cascade = cascade_at(cascade_path);
    if (!cascade.readable)
        return {std::nullopt, fill_wording(unreadable_cascade_wording(), {cascade_path}), cascade_path};

    // No histogram equalisation: the cascade normalises each window's
    // contrast itself, and equalising raised false faces in crowds.
    const int smallest = std::max(kCascadeWindow, std::min(grey.cols, grey.rows) / kShorterSidePerFace);
    std::vector<cv::Rect> faces;
    {
        const std::lock_guard<std::mutex> lock(cascade.in_use);
        faces = accepted_windows(cascade.classifier, grey, cv::Size(smallest, smallest), kScaleStep);
    }
    cv::groupRectangles(faces, kMinNeighbours, kFaceGrouping);
    if (faces.empty())
        return {};
    return {*std::max_element(faces.begin(), faces.end(), smaller_face), {}, {}};
}

void load_cascades(const SubjectOptions &options)
{
    cascade_at(face_cascade_path(options));
    for (const std::string &path : cat_cascade_paths(options))
        cascade_at(path);
}

std::vector<std::string> cat_cascade_paths(const SubjectOptions &options)
{
    if (!options.cat_cascade_paths.empty())
        return options.cat_cascade_paths;
    return {std::begin(kDebianCatCascades), std::end(kDebianCatCascades)};
}

std::optional<cv::Rect> find_largest_cat_face(const cv::Mat &grey, const std::vector<std::string> &cascade_paths)
{
    const int smallest = std::max(kCascadeWindow, std::min(grey.cols, grey.rows) / kShorterSidePerCatFace);
    if (std::min(grey.cols, grey.rows) < smallest)
        return std::nullopt;
    std::vector<cv::Rect> hits;
    for (const std::string &path : cascade_paths) {
        LoadedCascade &cascade = cascade_at(path);
        if (!cascade.readable)
            continue;
        const std::vector<cv::Rect> found = raw_hits(cascade, grey, smallest);
        hits.insert(hits.end(), found.begin(), found.end());
    }
    std::vector<int> counts;
    cv::groupRectangles(hits, counts, 1, kCatGrouping);
    std::optional<cv::Rect> largest;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (counts[i] >= kCatHitsNeeded && (!largest || smaller_face(*largest, hits[i])))
            largest = hits[i];
    }
    return largest;
}

} // namespace vemora

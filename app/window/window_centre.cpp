// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto button's search and the picker's picture: the centre the batch
// program's --center auto would choose, found off the window's thread; for a
// video, on the frame shown, and over time when the subject is followed.
#include "window/window_centre.h"

#include "subject/automatic_centre.h"
#include "subject/centre_suggestion.h"
#include "subject/reason_text.h"
#include "subject/suggestion_scale.h"
#include "util/problem_translated.h"

#include <QCoreApplication>
#include <QFile>

#include "preview/checkerboard.h"
#include "run/off_thread.h"

#include <opencv2/imgproc.hpp>

namespace {

// The screen copy's pixels as OpenCV takes them; a transparent picture's
// over black for the search, over the checkerboard for the picker to show.
cv::Mat bgr_of(const QImage &picture, bool shown = false)
{
    const QImage copy = shown ? over_checkerboard(picture) : picture.convertToFormat(QImage::Format_RGB888);
    const cv::Mat rgb(copy.height(), copy.width(), CV_8UC3, const_cast<uchar *>(copy.constBits()),
                      static_cast<std::size_t>(copy.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

// The search works on a copy of about kSuggestionPixels whatever it is
// given, and answers in pixels of the size it is told is the full one. A
// JPEG picture is searched on the reduced decode the batch program's
// --center auto reads, so both find the same centre; anything else on the
// screen copy (which holds at least that many pixels), so Auto need not
// decode the picture again.
vemora::CentreSuggestion find_centre(const ScreenPicture &picture, const std::string &jpegPath, int detail,
                                     bool sizeFromSubject)
{
    vemora::SubjectOptions options;
    options.detail_from_subject = sizeFromSubject;
    if (!jpegPath.empty())
        if (const auto copy = vemora::read_reduced_suggestion_copy(jpegPath))
            return vemora::suggest_centre(copy->scaled, copy->full_size, detail, options);
    return vemora::suggest_centre(vemora::scale_for_suggestion(bgr_of(picture.copy)), picture.full, detail, options);
}

} // namespace

WindowCentre::WindowCentre(FetchShown fetch, QObject *parent)
    : QObject(parent)
    , fetchShown(std::move(fetch))
{
}

vemora::CentreChooser WindowCentre::follower(bool sizeFromSubject)
{
    // The search Auto makes (and --center auto), on each frame the conversion searches.
    return vemora::automatic_centre_chooser(vemora::AutomaticCentre{{}, sizeFromSubject});
}

void WindowCentre::find(const QString &jpegPath, int detail, bool sizeFromSubject)
{
    // read_reduced_suggestion_copy passes over anything that is no JPEG.
    const std::string jpeg = QFile::encodeName(jpegPath).toStdString();
    fetchShown(this, [this, detail, sizeFromSubject, jpeg](const ScreenPicture &picture) {
        if (!picture.error.isEmpty()) {
            emit search_failed(picture.error);
            return;
        }
        run_off_thread<vemora::CentreSuggestion>(
            this, [picture, jpeg, detail, sizeFromSubject] { return find_centre(picture, jpeg, detail, sizeFromSubject); },
            [this, sizeFromSubject](const vemora::CentreSuggestion &s) {
                QByteArrayList why;
                for (const char *word : vemora::reason_words(s))
                    why << word;
                emit centre_found(s.center, sizeFromSubject ? std::optional<int>(s.detail_size) : std::nullopt, why);
                if (!s.unreadable_cascade.empty()) {
                    const QString wording =
                        QCoreApplication::translate("CentreSuggestion", vemora::unreadable_cascade_wording());
                    emit search_note(
                        QString::fromStdString(vemora::fill_wording(wording.toStdString(), {s.unreadable_cascade})));
                } else if (!s.note.empty()) {
                    emit search_note(QString::fromStdString(s.note));
                }
            });
    });
}

void WindowCentre::fetch_for_picker()
{
    fetchShown(this, [this](const ScreenPicture &picture) {
        if (!picture.error.isEmpty()) {
            emit picker_failed(picture.error);
            return;
        }
        emit picker_picture(bgr_of(picture.copy, true), QSize(picture.full.width, picture.full.height));
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto button: the centre the batch program's --center auto would
// choose, found off the window's thread and written into the centre fields;
// for a video, on the frame shown, and over time when the subject is followed.
#include "window/main_window.h"
#include "ui_dashboard.h"

#include "preview/picture_store.h"
#include "subject/automatic_centre.h"
#include "subject/centre_suggestion.h"
#include "subject/reason_text.h"
#include "subject/suggestion_scale.h"
#include "util/problem_translated.h"

#include <QCoreApplication>
#include <QFile>

#include "run/off_thread.h"

#include <opencv2/imgproc.hpp>

namespace {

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
    const QImage &shown = picture.copy;
    const cv::Mat rgb(shown.height(), shown.width(), CV_8UC3, const_cast<uchar *>(shown.constBits()),
                      static_cast<std::size_t>(shown.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return vemora::suggest_centre(vemora::scale_for_suggestion(bgr), picture.full, detail, options);
}

} // namespace

vemora::CentreChooser MyMainWindow::subject_follower() const
{
    // The search Auto makes (and --center auto), on each frame the conversion searches.
    return vemora::automatic_centre_chooser(
        vemora::AutomaticCentre{{}, ui->checkBox_detail_from_subject->isChecked()});
}

void MyMainWindow::auto_center()
{
    if (imgPath.isEmpty()) {
        refuse(QT_TRANSLATE_NOOP("MainWindow", "Please select image to proceed..!"));
        return;
    }
    ui->btn_auto_center->setEnabled(false);
    set_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Finding));
    const int detail = net_parameters_from_form().det_area_size;
    const bool sizeFromSubject = ui->checkBox_detail_from_subject->isChecked();
    // A video's frame is searched as shown; read_reduced_suggestion_copy
    // passes over anything that is no JPEG.
    const std::string jpegPath = videoShown ? std::string() : QFile::encodeName(imgPath).toStdString();
    fetch_shown(this, [this, detail, sizeFromSubject, jpegPath](const ScreenPicture &picture) {
        if (!picture.error.isEmpty()) {
            ui->btn_auto_center->setEnabled(!converting);
            refuse(picture.error);
            return;
        }
        run_off_thread<vemora::CentreSuggestion>(this, [picture, jpegPath, detail, sizeFromSubject] {
            return find_centre(picture, jpegPath, detail, sizeFromSubject); },
                                                 [this, sizeFromSubject](const vemora::CentreSuggestion &s) {
            ui->btn_auto_center->setEnabled(!converting);
            if (!converting) { // a run that started meanwhile keeps its centre
                // The size first: the centre was fitted to it.
                if (sizeFromSubject)
                    ui->textEdit_sq_size->setPlainText(QString::number(s.detail_size));
                take_centre(s.center);
            }
            QByteArrayList why;
            for (const char *word : vemora::reason_words(s))
                why << word;
            set_status(vemora::gui::centre_status(s.center.x, s.center.y, why));
            if (!s.unreadable_cascade.empty()) {
                const QString wording =
                    QCoreApplication::translate("CentreSuggestion", vemora::unreadable_cascade_wording());
                showdialog(QString::fromStdString(vemora::fill_wording(wording.toStdString(), {s.unreadable_cascade})));
            } else if (!s.note.empty()) {
                showdialog(QString::fromStdString(s.note));
            }
        });
    });
}

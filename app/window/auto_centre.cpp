// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto button: the centre the batch program's --center auto would
// choose, found off the window's thread and written into the centre fields.
#include "window/main_window.h"
#include "ui_dashboard.h"

#include "input/picture_input.h"
#include "subject/centre_suggestion.h"
#include "subject/reason_text.h"
#include "util/problem_translated.h"

#include <QCoreApplication>

#include "run/off_thread.h"

namespace {

struct FoundCentre {
    vemora::CentreSuggestion suggestion;
    QString error; // the picture could not be read
};

// Decodes the picture as a conversion does, so the centre is the one the
// batch program finds for it.
FoundCentre find_centre(const std::string &path, int detail)
{
    const vemora::DecodedPicture picture = vemora::decode_picture(path);
    if (!picture)
        return {{}, vemora::translated_text(picture.problem())};
    return {vemora::suggest_centre(picture.value(), detail), {}};
}

} // namespace

void MyMainWindow::auto_center()
{
    if (imgPath.isEmpty()) {
        showdialog("Please select image to proceed..!");
        return;
    }
    ui->btn_auto_center->setEnabled(false);
    set_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Finding));
    const std::string path = imgPath.toStdString();
    const int detail = net_parameters_from_form().det_area_size;
    run_off_thread<FoundCentre>(this, [path, detail] { return find_centre(path, detail); }, [this](const FoundCentre &found) {
        ui->btn_auto_center->setEnabled(!converting);
        if (!found.error.isEmpty()) {
            refuse(found.error);
            return;
        }
        const vemora::CentreSuggestion &s = found.suggestion;
        if (!converting) // a run that started meanwhile keeps its centre
            take_centre(s.center);
        QByteArrayList why;
        for (const char *word : vemora::reason_words(s))
            why << word;
        set_status(vemora::gui::centre_status(s.center.x, s.center.y, why));
        if (!s.unreadable_cascade.empty()) {
            const QString wording = QCoreApplication::translate("CentreSuggestion", vemora::unreadable_cascade_wording());
            showdialog(QString::fromStdString(vemora::fill_wording(wording.toStdString(), {s.unreadable_cascade})));
        } else if (!s.note.empty()) {
            showdialog(QString::fromStdString(s.note));
        }
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "captions.h"
#include "window/main_window.h"
#include "preview/net_preview.h"
#include "ui_dashboard.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QVariant>

QWidget *MyMainWindow::caption_widget(const char *objectName) const
{
    return findChild<QWidget *>(QString::fromLatin1(objectName));
}

void MyMainWindow::apply_captions(bool german)
{
    auto caption = [&](const vemora::gui::CaptionRow &row) {
        const QString english = QString::fromUtf8(row.english);
        const QString text = german && row.translated ? dict_eng_german.value(english) : english;
        return QCoreApplication::translate("MainWindow", text.toUtf8().constData());
    };
    // Labels and buttons alike take their caption through the "text" property.
    for (const vemora::gui::CaptionRow &row : vemora::gui::caption_rows())
        caption_widget(row.widget)->setProperty("text", caption(row));
    for (const vemora::gui::CaptionRow &row : vemora::gui::tab_rows())
        ui->tabs_side->setTabText(ui->tabs_side->indexOf(caption_widget(row.widget)), caption(row));
    const QString &help = german ? text_how_to_use_german : text_how_to_use_eng;
    ui->textBrowser->setText(QCoreApplication::translate("MainWindow", help.toUtf8().constData()));
    ui->label_status->setText(vemora::gui::status_text(status, german));
    preview->set_german(german);
}

bool MyMainWindow::german() const
{
    return selected_language == "German";
}

void MyMainWindow::retranslateUi()
{
    apply_captions(false);
}

void MyMainWindow::retranslateUi_german()
{
    apply_captions(true);
}

void MyMainWindow::german_lang_application(QMouseEvent *)
{
    retranslateUi_german();
    selected_language = "German";
}

void MyMainWindow::eng_lang_application(QMouseEvent *)
{
    retranslateUi();
    selected_language = "English";
}

/*
 * Switches the main window between English and German captions from one table that pairs widget
 * names with English texts. The German text is looked up by the table's English, not by what the
 * widget shows now, so the switches can be repeated in any order.
 */
#include "app/captions.h"
#include "app/main_window.h"
#include "app/ui_dashboard.h"

#include <QCoreApplication>
#include <QVariant>

QWidget *MyMainWindow::caption_widget(const char *objectName) const
{
    // Gives null for an unknown name, and apply_captions() uses the result directly, so the table
    // must match the form's object names.
    return findChild<QWidget *>(QString::fromLatin1(objectName));
}

void MyMainWindow::apply_captions(bool german)
{
    for (const vemora::gui::CaptionRow &row : vemora::gui::caption_rows()) {
        const QString english = QString::fromUtf8(row.english);
        // QMap::value returns an empty string for a missing key, so each row marked translated
        // needs a dictionary entry.
        const QString caption = german && row.translated ? dict_eng_german.value(english) : english;
        // Labels and buttons alike take their caption through the "text" property.
        caption_widget(row.widget)->setProperty("text", QCoreApplication::translate("MainWindow", caption.toUtf8().constData()));
    }
    const QString &help = german ? text_how_to_use_german : text_how_to_use_eng;
    ui->textBrowser->setText(QCoreApplication::translate("MainWindow", help.toUtf8().constData()));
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

// SPDX-License-Identifier: GPL-3.0-or-later
// The language switch: one translator, installed by a language label that
// names a translation and removed by the English one; every widget says its
// texts again when it hears of the change.
#include "captions.h"
#include "window/main_window.h"
#include "window/translations.h"
#include "preview/net_preview.h"
#include "ui_dashboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QTranslator>
#include <QVariant>

// Outside any namespace, the anonymous one included: Q_INIT_RESOURCE
// declares the resource's function where it is used.
static void init_translation_resources() { Q_INIT_RESOURCE(vemora_translations); }

namespace vemora::gui {

bool load_translation(QTranslator &translator, const QString &name)
{
    // The translations are compiled into this library.
    init_translation_resources();
    return translator.load(name, ":/translations");
}

} // namespace vemora::gui

QWidget *MyMainWindow::caption_widget(const char *objectName) const
{
    return findChild<QWidget *>(QString::fromLatin1(objectName));
}

void MyMainWindow::apply_captions()
{
    // The form's own texts first: tooltips, field hints, the tagline.
    ui->retranslateUi(this);
    auto caption = [](const vemora::gui::CaptionRow &row) {
        return row.translated ? QCoreApplication::translate("MainWindow", row.english) : QString::fromUtf8(row.english);
    };
    // Labels and buttons alike take their caption through the "text" property.
    for (const vemora::gui::CaptionRow &row : vemora::gui::caption_rows())
        caption_widget(row.widget)->setProperty("text", caption(row));
    for (const vemora::gui::CaptionRow &row : vemora::gui::tab_rows())
        ui->tabs_side->setTabText(ui->tabs_side->indexOf(caption_widget(row.widget)), caption(row));
    set_zoom_tooltips();
    ui->textBrowser->setText(QCoreApplication::translate("MainWindow", vemora::gui::help_text_source()));
    ui->label_status->setText(vemora::gui::status_text(status));
    say_frame_number();
    // German numbers in the preview's caption; its words follow the translator.
    preview->set_german(shownTranslation == QLatin1String("vemora_de"));
}

void MyMainWindow::set_zoom_tooltips()
{
    // The preview's zoom buttons are made in code, not in the form.
    findChild<QWidget *>("btn_zoom_fit")
        ->setToolTip(QCoreApplication::translate("MainWindow", "Show the whole picture"));
    findChild<QWidget *>("btn_zoom_actual")
        ->setToolTip(QCoreApplication::translate("MainWindow", "One picture pixel to one screen pixel"));
}

void MyMainWindow::use_translation(const QString &name)
{
    QCoreApplication::removeTranslator(translator.get());
    shownTranslation.clear();
    if (!name.isEmpty() && vemora::gui::load_translation(*translator, name)) {
        QCoreApplication::installTranslator(translator.get());
        shownTranslation = name;
    }
    // The window's LanguageChange event arrives later; the captions change now.
    apply_captions();
}

void MyMainWindow::switch_language(const QWidget &languageLabel)
{
    use_translation(languageLabel.property("translation").toString());
    selected_language = languageLabel.property("language").toString();
}

void MyMainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        apply_captions();
    QMainWindow::changeEvent(event);
}

void MyMainWindow::retranslateUi()
{
    use_translation({});
}

void MyMainWindow::retranslateUi_german()
{
    use_translation(ui->label_lang_german->property("translation").toString());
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

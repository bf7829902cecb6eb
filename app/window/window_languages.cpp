// SPDX-License-Identifier: GPL-3.0-or-later
// The language switch: one translator, installed by a language label that
// names a translation and removed by the English one; every widget says its
// texts again when it hears of the change.
#include "window/window_languages.h"

#include "captions.h"
#include "window/translations.h"
#include "picker/press_router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabWidget>
#include <QTextBrowser>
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

namespace {

// The preview's zoom buttons are made in code, not in the form.
struct TooltipRow {
    const char *widget;
    const char *english;
};
const TooltipRow kTooltipRows[] = {
    {"btn_zoom_fit", QT_TRANSLATE_NOOP("MainWindow", "Show the whole picture")},
    {"btn_zoom_actual", QT_TRANSLATE_NOOP("MainWindow", "One picture pixel to one screen pixel")},
    {"btn_zoom_in", QT_TRANSLATE_NOOP("MainWindow", "Zoom in")},
    {"btn_zoom_out", QT_TRANSLATE_NOOP("MainWindow", "Zoom out")},
    {"btn_picture_alone",
     QT_TRANSLATE_NOOP("MainWindow", "The picture before the conversion, without the net; hold \\ on the preview for a glance")},
    {"btn_play", QT_TRANSLATE_NOOP("MainWindow", "Play the video in the preview, or pause it")},
    {"btn_undo", QT_TRANSLATE_NOOP("MainWindow", "Undo the last change of the settings")},
    {"btn_redo", QT_TRANSLATE_NOOP("MainWindow", "Redo the change undone last")},
};

QString caption(const vemora::gui::CaptionRow &row)
{
    return row.translated ? QCoreApplication::translate("MainWindow", row.english) : QString::fromUtf8(row.english);
}

} // namespace

WindowLanguages::WindowLanguages(QWidget &window)
    : QObject(&window)
    , captioned(window)
    , translator(std::make_unique<QTranslator>())
{
    window.installEventFilter(this);
}

// The translator leaves the application as it goes.
WindowLanguages::~WindowLanguages() = default;

QMap<QString, QString> WindowLanguages::caption_dictionary(const QString &translation)
{
    QTranslator translated;
    vemora::gui::load_translation(translated, translation);
    return vemora::gui::make_dict_eng_german(translated);
}

QString WindowLanguages::help_text(const QString &translation)
{
    if (translation.isEmpty())
        return vemora::gui::help_text_english();
    QTranslator translated;
    vemora::gui::load_translation(translated, translation);
    return vemora::gui::help_text(translated);
}

void WindowLanguages::switch_on_press(QWidget &label)
{
    new PressRouter(&label, [this, &label](QMouseEvent *) {
        switch_language(label.property("translation").toString(), label.property("language").toString());
    });
}

void WindowLanguages::use_translation(const QString &translation)
{
    QCoreApplication::removeTranslator(translator.get());
    shownTranslation.clear();
    if (!translation.isEmpty() && vemora::gui::load_translation(*translator, translation)) {
        QCoreApplication::installTranslator(translator.get());
        shownTranslation = translation;
    }
    // The window's LanguageChange event arrives later; the captions change now.
    say_captions();
}

void WindowLanguages::switch_language(const QString &translation, const QString &language)
{
    use_translation(translation);
    shownLanguage = language;
    emit language_switched(language);
}

void WindowLanguages::say_captions()
{
    emit saying_captions();
    const auto named = [this](const char *objectName) {
        return captioned.findChild<QWidget *>(QString::fromLatin1(objectName));
    };
    // Labels and buttons alike take their caption through the "text" property.
    for (const vemora::gui::CaptionRow &row : vemora::gui::caption_rows())
        if (QWidget *widget = named(row.widget))
            widget->setProperty("text", caption(row));
    if (auto *tabs = captioned.findChild<QTabWidget *>(QStringLiteral("tabs_side")))
        for (const vemora::gui::CaptionRow &row : vemora::gui::tab_rows())
            tabs->setTabText(tabs->indexOf(named(row.widget)), caption(row));
    for (const TooltipRow &row : kTooltipRows)
        if (QWidget *widget = named(row.widget))
            widget->setToolTip(QCoreApplication::translate("MainWindow", row.english));
    if (auto *help = captioned.findChild<QTextBrowser *>(QStringLiteral("textBrowser")))
        help->setText(QCoreApplication::translate("MainWindow", vemora::gui::help_text_source()));
    emit captions_said();
}

bool WindowLanguages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &captioned && event->type() == QEvent::LanguageChange)
        say_captions();
    return QObject::eventFilter(watched, event);
}

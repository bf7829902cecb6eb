// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class QTranslator;
class QWidget;

// The window's languages: the one translator the language labels install
// and remove, the language shown, and the captions said in it. The
// captions are those of the widgets below the window it is given; it says
// them again on a switch and whenever the window hears QEvent::LanguageChange.
class WindowLanguages : public QObject {
    Q_OBJECT

public:
    explicit WindowLanguages(QWidget &window);
    ~WindowLanguages() override;

    // The language shown, as its label names it; "English" until a switch.
    QString language() const { return shownLanguage; }
    // The translation installed, by name ("vemora_de"); empty for English.
    QString translation() const { return shownTranslation; }

    // The translation of each translated English caption, as the translation
    // of that name has it, whatever is shown.
    static QMap<QString, QString> caption_dictionary(const QString &translation);
    // The help text as the translation of that name has it; English for none.
    static QString help_text(const QString &translation);

    // Presses on the label, any button, switch to the language it names in
    // its properties "language" and "translation".
    void switch_on_press(QWidget &label);

public slots:
    // Installs the translation of that name in place of the one shown (none
    // for English) and says the captions in it; the language shown stays.
    void use_translation(const QString &translation);
    // The same, and language becomes the language shown.
    void switch_language(const QString &translation, const QString &language);
    // Says every caption again, in the language of the installed translator.
    void say_captions();

signals:
    // The captions are being said again, in the language now installed: the
    // form and the other parts say theirs now, and the caption table follows,
    // so it has the last word on the widgets it names.
    void saying_captions();
    // Every caption and tooltip was said, the table's last.
    void captions_said();
    // A switch made language the one shown; its captions are said.
    void language_switched(const QString &language);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &captioned; // the window whose captions it says
    std::unique_ptr<QTranslator> translator;
    QString shownTranslation; // empty for English
    QString shownLanguage = QStringLiteral("English");
};

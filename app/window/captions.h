// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

class QTranslator;

#include <vector>

namespace vemora::gui {

// One widget whose caption the language switch writes.
struct CaptionRow {
    const char *widget;  // object name in the form
    const char *english; // English caption; also the key into the dictionary
    bool translated;     // false: the same text in both languages
};

// The widgets both caption sets write, except the help browser, in the
// order they are applied.
const std::vector<CaptionRow> &caption_rows();

// The pages of the side tabs, whose tab titles the language switch writes.
const std::vector<CaptionRow> &tab_rows();

// The translation of each English caption that is translated, as the
// given translator has it.
QMap<QString, QString> make_dict_eng_german(const QTranslator &german);

// The help text as written, in English: also its source for translations.
const char *help_text_source();
QString help_text_english();
// The help text as the given translator has it.
QString help_text(const QTranslator &translator);

} // namespace vemora::gui

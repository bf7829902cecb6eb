// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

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

// German caption for each English caption that is translated.
QMap<QString, QString> make_dict_eng_german();

QString help_text_english();
QString help_text_german();

} // namespace vemora::gui

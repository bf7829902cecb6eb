// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTranslator;

namespace vemora::gui {

// Loads one of the translations built into the program, by its file's base
// name ("vemora_de" for translations/vemora_de.ts). False when there is none.
bool load_translation(QTranslator &translator, const QString &name);

} // namespace vemora::gui

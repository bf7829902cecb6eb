// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/translations.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

// One of the program's translations, installed for as long as this lives,
// as a language label installs it; an empty name installs none.
class InstalledTranslation {
public:
    explicit InstalledTranslation(const QString &name)
    {
        if (name.isEmpty())
            return;
        loaded = vemora::gui::load_translation(translator, name);
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~InstalledTranslation() { QCoreApplication::removeTranslator(&translator); }
    InstalledTranslation(const InstalledTranslation &) = delete;
    InstalledTranslation &operator=(const InstalledTranslation &) = delete;

    bool loaded = false;

private:
    QTranslator translator;
};

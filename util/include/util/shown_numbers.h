// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/number_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <climits>
#include <cstdint>

namespace vemora {

// Numbers as the window writes them, one rule for every line of a language:
// whole numbers through QLocale, grouped as the language groups them unless
// its group separator is a point (German), which would read as the decimal
// point the fields take; real numbers with a point in every language, as
// the fields take them. Only the window's libraries include this header and
// they bring QtCore; the rest of util/ links no Qt.
class ShownNumbers {
public:
    explicit ShownNumbers(const QLocale &language)
        : locale(language)
    {
        if (locale.groupSeparator() == QLatin1Char('.'))
            locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    }

    // The numbers of the installed translation's language; English's without one.
    static ShownNumbers of_translation()
    {
        return ShownNumbers(QLocale(QCoreApplication::translate(
            "ShownNumbers", "en_US", "the locale whose digits and grouping this language's numbers follow")));
    }

    QString count(std::int64_t value) const { return locale.toString(static_cast<qlonglong>(value)); }
    static QString real(double value) { return QString::fromStdString(number_text(value)); }

    // A text holding a count as %1, in the plural form its language gives
    // that count (the .ts file's numerus forms), the count written as above.
    QString counted(const char *context, const char *source, std::int64_t n) const
    {
        const int form = n > INT_MAX ? INT_MAX : static_cast<int>(n);
        QString text = QCoreApplication::translate(context, source, nullptr, form);
        // English has no translator: its plural forms come from a file of
        // their own, asked when no installed translation has the text.
        if (text == QLatin1String(source)) {
            const QString english = english_plurals().translate(context, source, nullptr, form);
            if (!english.isEmpty())
                text = english;
        }
        return text.arg(count(n));
    }

    // A count the core wrote the English way ("268,435,456"), written anew;
    // any other text is given back as it is.
    QString regrouped(const std::string &english) const
    {
        QString digits = QString::fromStdString(english);
        digits.remove(QLatin1Char(','));
        bool whole = false;
        const qlonglong value = digits.toLongLong(&whole);
        return whole && !digits.startsWith(QLatin1Char('+')) ? count(value) : QString::fromStdString(english);
    }

private:
    // translations/vemora_en.ts, built into the window with the other
    // translations; empty in a program that does not link them.
    static const QTranslator &english_plurals()
    {
        static QTranslator plurals;
        static const bool loaded = plurals.load(QStringLiteral("vemora_en"), QStringLiteral(":/translations"));
        (void)loaded;
        return plurals;
    }

    QLocale locale;
};

} // namespace vemora

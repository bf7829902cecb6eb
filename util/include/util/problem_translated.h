// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/problem.h"
#include "util/shown_numbers.h"

#include <QCoreApplication>
#include <QString>

namespace vemora {

// A problem's message in the language of the installed translator: the
// wording of its code translated, then filled with its values, its counts
// written as that language writes them. With no translator it is the
// English message. Only the window's libraries include this header and
// they bring QtCore; the rest of util/ links no Qt.
inline QString translated_text(const Problem &problem)
{
    const QString wording = QCoreApplication::translate("Problem", problem_wording(problem.code));
    const ShownNumbers numbers = ShownNumbers::of_translation();
    std::vector<std::string> values = problem.values;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (value_is_count(problem.code, i))
            values[i] = numbers.regrouped(values[i]).toStdString();
    return QString::fromStdString(fill_wording(wording.toStdString(), values));
}

} // namespace vemora

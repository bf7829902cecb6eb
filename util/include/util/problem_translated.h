// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/problem.h"

#include <QCoreApplication>
#include <QString>

namespace vemora {

// A problem's message in the language of the installed translator: the
// wording of its code translated, then filled with its values. With no
// translator it is the English message. Only the window's libraries include
// this header and they bring QtCore; the rest of util/ links no Qt.
inline QString translated_text(const Problem &problem)
{
    const QString wording = QCoreApplication::translate("Problem", problem_wording(problem.code));
    return QString::fromStdString(fill_wording(wording.toStdString(), problem.values));
}

} // namespace vemora

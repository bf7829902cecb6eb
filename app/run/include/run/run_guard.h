// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

// Disables the controls that could start or change a conversion while one
// runs: the run works in the background while the window answers, so an
// enabled Convert could start a second run beside the first. The controls
// come back when the guard ends.
class RunGuard {
public:
    RunGuard(bool &running, const std::vector<QWidget *> &controls);
    ~RunGuard();
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

private:
    bool &runningFlag;
    std::vector<QPointer<QWidget>> disabled;
};

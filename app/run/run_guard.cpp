// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_guard.h"

RunGuard::RunGuard(bool &running, const std::vector<QWidget *> &controls)
    : runningFlag(running)
{
    runningFlag = true;
    for (QWidget *control : controls) {
        // A control that was already disabled is not recorded, so it stays disabled after the run.
        if (control->isEnabled()) {
            control->setEnabled(false);
            disabled.emplace_back(control);
        }
    }
}

RunGuard::~RunGuard()
{
    for (const QPointer<QWidget> &control : disabled) {
        // A control deleted during the run leaves a null QPointer and is skipped.
        if (control)
            control->setEnabled(true);
    }
    runningFlag = false;
}

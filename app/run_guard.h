#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

// Disables the controls that could start or change a conversion while one
// runs: the run processes events, so an enabled Convert could nest a second
// run inside the first. The controls come back when the guard ends.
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

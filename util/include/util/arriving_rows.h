// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace vemora {

// The rows of a picture that is still being decoded: the decoder tells how
// many rows from the top are complete, the colour stage waits for the rows
// a block needs. Rows once published never change again.
class ArrivingRows {
public:
    explicit ArrivingRows(int total)
        : total_(total)
    {
    }

    int total() const { return total_; }

    // Called by the decoder as rows complete, with a growing count.
    void publish(int rowsDone);
    // Called by the decoder when no further row will come (a failure or a
    // stop): every wait ends with false.
    void abandon();

    // Waits until the first rows rows are there. Calls whileWaiting every
    // few milliseconds while it waits, on the waiting thread, so a caller
    // can stop it by throwing. False when the rows will never come.
    bool wait_for(int rows, const std::function<void()> &whileWaiting = {});
    // Whether the rows were abandoned, by the decoder or by a reader that
    // gave up: the decoder stops early then.
    bool abandoned();

private:
    const int total_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    int done_ = 0;
    bool abandoned_ = false;
};

} // namespace vemora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace vemora {

// Whether new side threads are refused before the system is asked: never
// in the programs. Root ignores process limits, so a test that needs the
// system's refusal links a definition that can refuse.
bool side_threads_refused();

// Starts work on a thread of its own. When the system refuses a thread,
// returns nothing and the caller does the work itself: a picture never
// fails for want of a second thread.
template <typename Work>
auto start_side_thread(Work &&work) -> std::optional<std::future<decltype(work())>>
{
    if (side_threads_refused())
        return std::nullopt;
    try {
        return std::async(std::launch::async, std::forward<Work>(work));
    } catch (const std::system_error &) {
        return std::nullopt;
    }
}

// The work's result: from its side thread when one took it, else done here.
template <typename Result, typename Work>
Result result_of(std::optional<std::future<Result>> &started, Work &&work)
{
    return started ? started->get() : work();
}

} // namespace vemora

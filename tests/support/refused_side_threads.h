// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vemora {

// Makes every side thread asked for from now on refused, as a process limit
// refuses it, or lets them start again. Root ignores process limits, so a
// test injects the refusal. Linking this replaces the programs' answer of
// util/side_thread.h's side_threads_refused().
void refuse_side_threads_for_testing(bool refuse);

} // namespace vemora

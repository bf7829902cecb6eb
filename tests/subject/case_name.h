// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vemora {

// Names each case of a table after its `name` field.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case> &test)
{
    return test.param.name;
}

} // namespace vemora

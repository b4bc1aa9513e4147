// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readable, stable names for parameterised tests, made from each case's own description.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace keyvora::test {

/// A test name from a description: letters and digits are kept, every other run of characters becomes
/// one underscore ("a folder in the way" -> "a_folder_in_the_way").
inline std::string paramName(std::string_view what) {
    std::string name;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

/// Name generator for cases that carry their description in a field `what`.
struct NameFromWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return paramName(info.param.what);
    }
};

}  // namespace keyvora::test

// Names the rows of a table test by their `name` field, so a failure says which case broke.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace minaton::testing {

struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        std::string name = info.param.name;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

}  // namespace minaton::testing

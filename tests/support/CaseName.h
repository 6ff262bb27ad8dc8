#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tv::test {

// Names each case of a parameterised suite by its `name` member in CTest's list:
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), tv::test::CaseName());
// With `friend void PrintTo(const Case &c, std::ostream *out) { tv::test::printName(c, out); }`
// in the case type, gtest's "GetParam() = ..." shows that name too instead of the bytes.
struct CaseName {
  template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
    return std::string(info.param.name);
  }
};

template <class Case> void printName(const Case &c, std::ostream *out) {
  *out << c.name;
}

} // namespace tv::test

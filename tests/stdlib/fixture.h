// The runtime started once for all tests, with the error block {|e| e}
// installed for each, so a failing function answers its ERROR object.
#pragma once

#include <gtest/gtest.h>

#include "tests/stdlib/native_call.h"

namespace tarn::stdlib::testing {

class NativeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char name[] = "stdlib_native_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(runtimeStart(1, argv));
  }
  static void TearDownTestSuite() { runtimeStop(); }
  void SetUp() override { installErrorBlockAnsweringTheError(); }
};

}  // namespace tarn::stdlib::testing

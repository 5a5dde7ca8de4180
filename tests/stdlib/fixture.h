// The runtime started once for all tests of a suite, with the error block {|e| e}
// installed for each, so a failing function answers its ERROR object.
#pragma once

#include <gtest/gtest.h>

#include "tests/stdlib/native_call.h"
#include "tests/support/runtime_fixture.h"

namespace tarn::stdlib::testing {

class NativeTest : public test::RuntimeFixture {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(test::startRuntime({"stdlib_native_tests"})); }
  static void TearDownTestSuite() { test::stopRuntime(); }
  void SetUp() override { installErrorBlockAnsweringTheError(); }
  // what the last call left in the ReturnSlot (native_call.h's result, not a procedure's)
  static Item result() { return testing::result(); }
};

}  // namespace tarn::stdlib::testing

/*
 * Runs a table of wrong calls and checks that each raises an error with the codes of the function
 * called. The error block installed by the fixture answers the error object, so callNative still
 * returns 0 and the details are read with raisedError. That has to happen before the next call.
 */
#include "tests/stdlib/fixture.h"

namespace tarn::stdlib::testing {
namespace {

struct BadCall {
  const char* fn;
  std::vector<Arg> args;
  uint16_t genCode;
  uint16_t subCode;
};

TEST_F(NativeTest, WrongArgumentsRaiseWithTheFunctionsCode) {
  // Wrong or missing arguments give general code 1. Other failures have their own: a negative
  // array size 2, a REPLICATE result of 4,000,000,000 characters 3, and MOD by zero 5.
  std::vector<BadCall> cases = {
      {"SUBSTR", {1, 2}, 1, 1110},
      {"SUBSTR", {std::string("abc"), std::string("x")}, 1, 1110},
      {"LEFT", {std::string("abc")}, 1, 1124},
      {"UPPER", {}, 1, 1102},
      {"LEN", {3}, 1, 1111},
      {"ALLTRIM", {Nil{}}, 1, 2022},
      {"STRTRAN", {std::string("a"), 1}, 1, 1126},
      {"RIGHT", {std::string("a"), std::string("b")}, 1, 3101},
      {"PADR", {true, 3}, 1, 3102},
      {"ISUPPER", {1}, 1, 3110},
      {"MEMOLINE", {std::string("a"), std::string("b")}, 1, 3112},
      {"REPLICATE", {std::string("ab"), 2000000000}, 3, 1234},
      {"SPACE", {std::string("3")}, 1, 1105},
      {"MOD", {7, 0}, 5, 1341},
      {"MOD", {std::string("7"), 2}, 1, 1085},
      {"STOD", {20240101}, 1, 3126},
      {"DTOS", {std::string("20240101")}, 1, 1120},
      {"MAX", {1, std::string("a")}, 1, 1093},
      {"ARRAY", {-1}, 2, 1131},
      {"ARRAY", {std::string("2")}, 1, 3116},
      {"ASIZE", {3, 1}, 1, 3117},
      {"ATAIL", {Nil{}}, 1, 3125},
      {"AEVAL", {Nil{}}, 1, 2017},
      {"DO", {3}, 1, 3130},
      {"GETENV", {3}, 1, 3127},
      {"PROCNAME", {std::string("x")}, 1, 3128},
  };
  for (const BadCall& c : cases) {
    ASSERT_EQ(callNative(c.fn, c.args), 0) << c.fn;
    RaisedError e = raisedError();
    // Without a raised error the remaining fields would mean nothing, so the test stops here.
    ASSERT_TRUE(e.raised) << c.fn;
    EXPECT_EQ(e.info.genCode, c.genCode) << c.fn;
    EXPECT_EQ(e.info.subCode, c.subCode) << c.fn;
    EXPECT_EQ(e.operation, c.fn);
    EXPECT_EQ(e.subsystem, "BASE") << c.fn;
    EXPECT_TRUE(e.info.flags & ERROR_CAN_SUBSTITUTE) << c.fn;
  }
}

}  // namespace
}  // namespace tarn::stdlib::testing

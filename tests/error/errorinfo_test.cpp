/*
 * Checks the error descriptor in the three ways it comes about. It is packed into a fixed byte
 * layout and read back, decoded from a single 16-bit word as the operators use, and built on the
 * heap through chained setters. The tests share no state and raise no error.
 */
#include "error/errorinfo.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

TEST(ErrorInfoPacking, SixLittleEndianWordsThenZeroTextSlots) {
  ErrorInfo info;
  info.severity = 2;
  info.genCode = 0x0105;
  info.osCode = 0xBEEF;
  info.flags = ERROR_CAN_RETRY | ERROR_CAN_DEFAULT;
  info.tries = 3;
  info.subCode = 1340;
  info.subsystem = "BASE";
  info.operation = "/";
  uint8_t packed[kPackedErrorInfoSize];
  packErrorInfo(info, packed);
  // The words are severity, genCode, osCode, flags, tries and subCode, low byte first: 1340 is
  // 0x053C and gives 3C 05. The remaining bytes are zero although two texts were set, so texts
  // don't survive packing.
  const uint8_t expected[kPackedErrorInfoSize] = {2, 0, 5, 1, 0xEF, 0xBE, 5, 0, 3, 0,
                                                  0x3C, 5};
  EXPECT_EQ(0, memcmp(packed, expected, sizeof packed));

  ErrorInfo back = unpackErrorInfo(packed);
  EXPECT_EQ(back.severity, 2);
  EXPECT_EQ(back.genCode, 0x0105);
  EXPECT_EQ(back.osCode, 0xBEEF);
  EXPECT_EQ(back.flags, ERROR_CAN_RETRY | ERROR_CAN_DEFAULT);
  EXPECT_EQ(back.tries, 3);
  EXPECT_EQ(back.subCode, 1340);
  EXPECT_EQ(back.subsystem, nullptr);
}

TEST(ErrorWordDecoding, OpcodeWordsOfTheOperatorSet) {
  struct Case {
    uint16_t word;
    uint16_t genCode, subCode, flags;
    const char* operation;
  } cases[] = {
      {0x9054, 1, 1084, ERROR_CAN_SUBSTITUTE, "/"},
      {0x9154, 5, 1340, ERROR_CAN_SUBSTITUTE, "/"},
      {0x9051, 1, 1081, ERROR_CAN_SUBSTITUTE, "+"},
      {0x0842, 1, 1066, 0, "conditional"},
      {0xD084, 2, 1132, ERROR_CAN_SUBSTITUTE | ERROR_CAN_RETRY, "array access"},
      {0x5885, 2, 1133, ERROR_CAN_RETRY, "array assign"},
  };
  for (const Case& c : cases) {
    ErrorInfo info = errorInfoFromWord(c.word);
    EXPECT_EQ(info.severity, 2) << std::hex << c.word;
    EXPECT_EQ(info.genCode, c.genCode) << std::hex << c.word;
    EXPECT_EQ(info.subCode, c.subCode) << std::hex << c.word;
    EXPECT_EQ(info.flags, c.flags) << std::hex << c.word;
    EXPECT_STREQ(info.subsystem, "BASE");
    EXPECT_STREQ(info.operation, c.operation) << std::hex << c.word;
    EXPECT_EQ(info.osCode, 0);
    EXPECT_EQ(info.tries, 0);
    EXPECT_EQ(info.description, nullptr);
    EXPECT_EQ(info.filename, nullptr);
  }
}

TEST(ErrorInfoBuilder, SettersFillTheHeapDescriptor) {
  ErrorInfo* info = ErrorInfoNew();
  EXPECT_EQ(info->genCode, 0);
  EXPECT_EQ(info->subsystem, nullptr);
  const char* gui = "GUI";
  EXPECT_EQ(ErrorInfoSetSubCode(ErrorInfoSetGenCode(ErrorInfoSetSubsystem(info, gui), 30), 6003),
            info);
  ErrorInfoSetFlags(ErrorInfoSetSeverity(info, 2), ERROR_CAN_DEFAULT);
  // This compares pointers: the setter keeps the caller's text without copying it, so the text
  // must outlive the descriptor.
  EXPECT_EQ(info->subsystem, gui);
  EXPECT_EQ(info->genCode, 30);
  EXPECT_EQ(info->subCode, 6003);
  EXPECT_EQ(info->flags, ERROR_CAN_DEFAULT);
  ErrorInfoRelease(info);
  EXPECT_EQ(ErrorInfoLaunch(nullptr), 1);
}

}  // namespace
}  // namespace tarn

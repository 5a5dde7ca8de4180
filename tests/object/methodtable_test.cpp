/*
 * Checks the class table and the method table inside each class, using hand-made Symbols and no
 * running interpreter. AddMethod keeps entries in descending order of unsigned hash, replaces the
 * function when the hash is already there and enlarges the table when full; findMethodEntry looks
 * entries up by hash. The class table is shared between tests, so it is emptied after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "object/classtable.h"

namespace tarn {
namespace {

uint16_t methodA() { return 0; }
uint16_t methodB() { return 0; }

// Message Symbols made by hand: only the hash matters to a method table.
struct Messages {
  // Deques keep earlier elements in place when more are appended, so the returned Symbol pointers
  // and the name pointers inside them stay valid.
  std::deque<Symbol> symbols;
  std::deque<std::string> names;
  Symbol* make(const std::string& name, uint32_t crc) {
    names.push_back(name);
    Symbol s{};
    s.name = names.back().c_str();
    s.crc = crc;
    symbols.push_back(s);
    return &symbols.back();
  }
};

class MethodTable : public ::testing::Test {
 protected:
  void TearDown() override { FreeClasses(); }
  Messages messages;
};

// The comparison is strict, so it also rules out two entries with one hash.
void expectDescending(const ClassRecord* cls) {
  for (uint16_t i = 1; i < cls->methodCount; ++i)
    ASSERT_GT(cls->methods[i - 1].hash, cls->methods[i].hash) << "at " << i;
}

TEST_F(MethodTable, KeptInDescendingUnsignedHashOrderAndFoundByHash) {
  uint16_t h = CreateClass(4, messages.make("TTEST", 1));
  const uint32_t hashes[] = {0x10, 0xFFFFFFF0u, 0x80000000u, 0x7FFFFFFFu, 0, 0x12345678u, 5};
  for (uint32_t crc : hashes) ASSERT_NE(AddMethod(h, messages.make("M", crc), methodA), nullptr);
  ClassRecord* cls = ClassAt(h);
  ASSERT_EQ(cls->methodCount, 7);
  expectDescending(cls);
  EXPECT_EQ(cls->methods[0].hash, 0xFFFFFFF0u);  // unsigned: the high bit sorts first
  for (uint32_t crc : hashes) {
    const MethodEntry* e = findMethodEntry(cls, crc);
    ASSERT_NE(e, nullptr) << crc;
    EXPECT_EQ(e->hash, crc);
    EXPECT_EQ(e->scope, SCOPE_PUBLIC);
  }
  // These fall between stored hashes, just above one, and above the greatest.
  for (uint32_t missing : {1u, 6u, 0x80000001u, 0xFFFFFFFFu})
    EXPECT_EQ(findMethodEntry(cls, missing), nullptr) << missing;
}

TEST_F(MethodTable, SameHashReplacesOnlyTheFunction) {
  uint16_t h = CreateClass(1, messages.make("TTEST", 1));
  MethodEntry* first = AddMethod(h, messages.make("WIDTH", 42), methodA);
  // Scope and slot are set by hand to show that adding the message again leaves them alone.
  first->scope = SCOPE_PROTECTED;
  first->slot = 3;
  MethodEntry* again = AddMethod(h, messages.make("WIDTH", 42), methodB);
  ClassRecord* cls = ClassAt(h);
  EXPECT_EQ(cls->methodCount, 1);
  // The table has room for one entry and is full, yet replacing needs no growth, so the entry
  // keeps its address.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->function->native, &methodB);
  EXPECT_EQ(again->scope, SCOPE_PROTECTED);
  EXPECT_EQ(again->slot, 3);
}

TEST_F(MethodTable, CapacityOneGrowsBy128) {
  uint16_t h = CreateClass(1, messages.make("TSMALL", 1));
  for (uint32_t i = 0; i < 300; ++i)
    ASSERT_NE(AddMethod(h, messages.make("M" + std::to_string(i), i * 2654435761u + 7), methodA),
              nullptr);
  ClassRecord* cls = ClassAt(h);
  EXPECT_EQ(cls->methodCount, 300);
  // Three steps of 128 take the capacity through 129 and 257 to 385, the first that holds 300.
  EXPECT_EQ(cls->methodCapacity, 1 + 3 * 128);
  expectDescending(cls);
  for (uint32_t i = 0; i < 300; ++i) EXPECT_NE(findMethodEntry(cls, i * 2654435761u + 7), nullptr);
}

TEST_F(MethodTable, HandlesAreOneBasedInCreationOrder) {
  EXPECT_EQ(ClassAt(0), nullptr);
  uint16_t first = CreateClass(1, messages.make("TONE", 1));
  uint16_t second = CreateClass(1, messages.make("TTWO", 2));
  EXPECT_EQ(second, first + 1);
  EXPECT_STREQ(ClassNameOf(first), "TONE");
  EXPECT_STREQ(ClassNameOf(second), "TTWO");
  EXPECT_STREQ(ClassNameOf(second + 1), "");
  EXPECT_EQ(ClassAt(second + 1), nullptr);
  const ClassRecord* cls = ClassAt(first);
  EXPECT_EQ(cls->identity, 0u);
  EXPECT_EQ(cls->superClass, 0);
  EXPECT_EQ(cls->nativeConstructor, nullptr);
  ASSERT_NE(cls->unknownMessage, nullptr);
}

TEST_F(MethodTable, TheClassTableGrowsPast64) {
  uint16_t last = 0;
  // The classes share hash 1 and still get separate handles. Handle 130 belongs to the class made
  // at i = 129, hence T129.
  for (int i = 0; i < 200; ++i) last = CreateClass(1, messages.make("T" + std::to_string(i), 1));
  EXPECT_EQ(classCount(), 200);
  EXPECT_EQ(last, 200);
  EXPECT_STREQ(ClassNameOf(130), "T129");
}

TEST_F(MethodTable, OneFunctionRecordPerNativeFunction) {
  EXPECT_EQ(nativeFunction(methodA), nativeFunction(methodA));
  EXPECT_NE(nativeFunction(methodA), nativeFunction(methodB));
  EXPECT_EQ(nativeFunction(methodB)->native, &methodB);
}

}  // namespace
}  // namespace tarn

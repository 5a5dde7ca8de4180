/*
 * Checks how the names of several modules are joined into one table of symbols, and how symbols
 * and driver modules are then looked up. The linking tests fill one or two module builders, put
 * the second in the extra list and only then call start(), which links them; results are read by
 * running a procedure by name. The driver test stands apart from the fixture: it registers a
 * module through a macro at global scope and finds it by name.
 */
#include <cstring>

#include "tests/support/vm_fixture.h"

namespace tarn::test {
namespace {

class Linking : public VmFixture {
 protected:
  ModuleBuilder second;
};

TEST_F(Linking, OneMainSymbolGetsTheCodeWhateverTheOrder) {
  module.name("MAIN");  // a module that only names MAIN
  second.procedure("MAIN").pushInt(2).ret().end();
  extra.push_back(&second);
  start();
  EXPECT_EQ(result("MAIN").v.i, 2);
}

// Both records end up pointing to one shared symbol, so the first module's callers also get the
// later code.
TEST_F(Linking, LaterModuleWinsWhenBothHaveCode) {
  module.procedure("MAIN").pushInt(1).ret().end();
  second.procedure("MAIN").pushInt(2).ret().end();
  extra.push_back(&second);
  start();
  EXPECT_EQ(result("MAIN").v.i, 2);
  EXPECT_EQ(module.records()[1].symbol, second.records()[1].symbol);
}

// FIRST reaches the static FOO through its record index and gets 1. SECOND and the lookup by name
// see only the public FOO, which gives 2.
TEST_F(Linking, StaticFunctionKeepsItsOwnSymbol) {
  module.procedure("FOO", NAME_STATIC).pushInt(1).ret().end();
  module.procedure("FIRST")
      .record(OP_PUSH_FUNCTION, module.recordIndex("FOO", NAME_STATIC)).call(0).ret().end();
  second.procedure("FOO").pushInt(2).ret().end();
  second.procedure("SECOND").pushFunction("FOO").call(0).ret().end();
  extra.push_back(&second);
  start();
  EXPECT_EQ(result("FIRST").v.i, 1);
  EXPECT_EQ(result("SECOND").v.i, 2);
  EXPECT_EQ(result("FOO").v.i, 2);
}

// findOrCreate skips leading blanks, stops at the next one and stores capitals. findSymbol ignores
// case but does not cut at a blank, so "first second" finds nothing.
TEST_F(Linking, NameLookups) {
  start();
  Symbol* word = findOrCreate("  first second");
  ASSERT_NE(word, nullptr);
  EXPECT_STREQ(word->name, "FIRST");
  EXPECT_EQ(findSymbol("first second"), nullptr);
  EXPECT_EQ(findSymbol("first"), word);
  EXPECT_EQ(findTrimmed("  first  "), word);
  EXPECT_EQ(findSymbol("m")->area, 0xFFFF);
  EXPECT_EQ(findSymbol("K")->area, 11);
  EXPECT_EQ(findSymbol("A")->area, 1);

  std::string longName(70, 'X');
  Symbol* cut = findOrCreate(longName.c_str());
  EXPECT_EQ(std::strlen(cut->name), 58u);
  // Names are cut to 58 characters on lookup too, so names that differ only beyond that share one
  // symbol.
  EXPECT_EQ(findSymbol((longName + "Y").c_str()), cut);
}

TEST(NameCrc, StandardTableWithoutFinalInversion) {
  // 0xCBF43926 is the published CRC-32 check value for "123456789"; without the final inversion
  // the result is 0x340BC6D9.
  EXPECT_EQ(nameCrc32("123456789", 9), ~0xCBF43926u);
}

struct Collected {
  std::vector<std::string> names;
};

TEST_F(Linking, NameIteratorMatchesPatterns) {
  start();
  findOrCreate("ZZAB");
  findOrCreate("ZZAC");
  findOrCreate("ZZB");
  Collected c;
  forEachMatchingName("zza?", true, [](Symbol* s, void* ctx) {
    static_cast<Collected*>(ctx)->names.push_back(s->name);
  }, &c);
  EXPECT_EQ(c.names, (std::vector<std::string>{"ZZAB", "ZZAC"}));
  c.names.clear();
  forEachMatchingName("ZZ*", true, [](Symbol* s, void* ctx) {
    static_cast<Collected*>(ctx)->names.push_back(s->name);
  }, &c);
  EXPECT_EQ(c.names.size(), 3u);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

int attached = 0;
int attachDriver(int, int, int, int) {
  ++attached;
  return 1;
}
void getFuncTable() {}

}  // namespace
}  // namespace tarn::test

// Each name starts with its length, 3 and 12. The literal is split after "\x03" because D, B and F
// would otherwise be read as more hex digits.
TARN_DRIVER_MODULE(test_dbf) = {"\x03" "DBF", ::tarn::test::attachDriver, 1,
                                {{"\x0C" "GETFUNCTABLE", reinterpret_cast<void*>(&::tarn::test::getFuncTable)}}};

namespace tarn::test {
namespace {

TEST(DriverModules, FoundByNameAndAttachedOnce) {
  EXPECT_TRUE(hasDriverModule("dbf"));
  EXPECT_NE(findDriverModule("DBF"), nullptr);
  EXPECT_EQ(attached, 1);
  EXPECT_EQ(findDriverModule("DBFNTX"), nullptr);
  EXPECT_FALSE(hasDriverModule("DB"));
}

}  // namespace
}  // namespace tarn::test

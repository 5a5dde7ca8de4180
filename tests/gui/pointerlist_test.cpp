/*
 * Checks the pointer list's growth and removal, the text list's sorting and lookup, and the
 * wording of GUI errors. The text list has two modes: unsorted it appends and compares exactly,
 * sorted it inserts in order and ignores case. The error texts depend on a global language
 * setting, which the last test puts back to 1 when it ends.
 */
#include "gui/core/pointerlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "gui/core/guierror.h"

namespace tarn::gui::testing {
namespace {

TEST(PointerList, GrowsByFourThenSixteenThenAQuarter) {
  struct Case {
    int32_t from, to;
  } cases[] = {{0, 4}, {4, 8}, {8, 12}, {12, 28}, {64, 80}, {80, 100}, {100, 125}};
  // The step is 4 up to a capacity of 8, then 16, and a quarter above 64, rounded down: 95 / 4
  // gives 23, hence the 118 below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(TPointerList::grownCapacity(c.from), c.to);
  }
  auto* list = new TPointerList();
  // Only the addresses are used, so the values may stay uninitialized.
  int dummy[100];
  for (int i = 0; i < 100; ++i) list->add(&dummy[i]);
  EXPECT_EQ(list->count(), 100);
  EXPECT_EQ(list->capacity(), 118);  // 4 8 12 28 44 60 76 95 118
  EXPECT_EQ(list->at(99), &dummy[99]);
  list->removeAt(0);
  EXPECT_EQ(list->at(0), &dummy[1]);
  delete list;
}

std::vector<std::string> texts(const TTextList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.count(); ++i) out.emplace_back(list.text(i));
  return out;
}

TEST(TextList, SortingFindsTextsWhateverTheirCase) {
  auto* list = new TTextList();
  for (const char* t : {"pera", "Manzana", "kiwi", "Uva", "banana", "\xC1rbol", "cereza"})
    list->Add(t);
  EXPECT_EQ(list->IndexOf("PERA"), -1);  // unsorted: exact comparison
  EXPECT_EQ(list->IndexOf("pera"), 0);
  // Sorts the texts already present and turns on lookup without regard to case. The byte 0xC1
  // comes after the ASCII letters, so that text ends up last.
  list->setSorted(true);
  EXPECT_EQ(texts(*list),
            (std::vector<std::string>{"banana", "cereza", "kiwi", "Manzana", "pera", "Uva",
                                      "\xC1rbol"}));
  EXPECT_EQ(list->IndexOf("PERA"), 4);
  EXPECT_EQ(list->IndexOf("MANZANA"), 3);
  EXPECT_EQ(list->IndexOf("melon"), -1);
  // In a sorted list Add answers the place of insertion: "Datil" goes after banana and cereza, at
  // 2.
  EXPECT_EQ(list->Add("Datil"), 2);
  EXPECT_EQ(list->Add("aaa"), 0);
  delete list;
}

TEST(TextList, QuicksortKeepsEveryTextOfALargeList) {
  auto* list = new TTextList();
  uint32_t seed = 7;
  std::vector<std::string> expected;
  for (int i = 0; i < 500; ++i) {
    // A fixed seed repeats the same sequence on every run. The remainder allows at most 97
    // different texts among 500, so the sort meets many duplicates.
    seed = seed * 1103515245u + 12345u;
    std::string t = "w" + std::to_string(seed % 97);
    list->Add(t.c_str());
    expected.push_back(t);
  }
  list->setSorted(true);
  ASSERT_EQ(list->count(), 500);
  for (int32_t i = 1; i < list->count(); ++i)
    EXPECT_LE(CompareTextNoCase(list->text(i - 1), list->text(i)), 0);
  // The loop above has checked the order; sorting both copies the same way now checks only that no
  // text was lost, added or changed.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> got = texts(*list);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  delete list;
}

TEST(GuiErrorTexts, KindsFollowTheLanguageByte) {
  struct Case {
    uint16_t kind;
    const char* name;
    const char* spanish;
    const char* english;
  } cases[] = {
      {2, nullptr, "Error de rango", "Error de rango"},
      {9, nullptr, "No hay formularios MDI activos.", "No MDI forms are currently active."},
      {10, "TForm", "No se puede registrar la clase 'TForm '.", "Cannot register class 'TForm '."},
      {20, "TEdit", "No se puede crear la ventana de la clase 'TEdit '.",
       "Cannot create window from class 'TEdit '."},
      {33, nullptr, "Error indeterminado.", "Indeterminate error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetLanguage(1);
    EXPECT_EQ(GuiErrorText(c.kind, c.name), c.spanish);
    SetLanguage(0);
    EXPECT_EQ(GuiErrorText(c.kind, c.name), c.english);
  }
  // The language is global, so it is set back to Spanish for the tests that follow.
  SetLanguage(1);
}

}  // namespace
}  // namespace tarn::gui::testing

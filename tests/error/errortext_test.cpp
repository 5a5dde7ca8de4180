#include "error/errortext.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

// Spot checks: the first and last rows, accented texts in code page 1252, and
// codes that share a text.
TEST(ErrorText, RowsAreCodePage1252Texts) {
  struct Row {
    uint16_t code;
    const char* text;
  } rows[] = {
      {1, "Error de argumento"},
      {5, "Divisi\xF3n por cero"},
      {14, "No existe la variable"},
      {31, "L\xEDmite excedido"},
      {41, "Fallo en bloqueo"},
      {667, "Fallo en la pila de evaluaci\xF3n"},
      {669, "Fallo en la pila de evaluaci\xF3n"},
      {9998, "Error no recuperable"},
  };
  for (const Row& row : rows) EXPECT_EQ(std::string(ErrorText(row.code)), row.text) << row.code;
}

TEST(ErrorText, CodesWithoutARowAreInternalErrors) {
  for (uint16_t code : {0, 9, 10, 19, 26, 27, 28, 29, 42, 666, 670, 5304, 9996, 9999, 65535})
    EXPECT_STREQ(ErrorText(code), "Error interno") << code;
}

}  // namespace
}  // namespace tarn

#include "error/vmerror.h"

#include "error/raise.h"
#include "vm/errorword.h"

namespace tarn {

uint16_t VmErrorHandler(uint16_t word) {
  if (word == 0xFFFF) return word;
  ErrorInfo info = errorInfoFromWord(word);
  return RaiseOperandError(&info, errorOperands(word));
}

}  // namespace tarn

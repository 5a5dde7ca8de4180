/*
 * Expands an ErrorWord into a descriptor and raises it with its operands, passing STATUS_UNWIND
 * straight through.
 */
#include "error/vmerror.h"

#include "error/raise.h"
#include "vm/errorword.h"
#include "vm/status.h"

namespace tarn {

uint16_t VmErrorHandler(uint16_t word) {
  if (word == STATUS_UNWIND) return word;
  ErrorInfo info = errorInfoFromWord(word);
  return RaiseOperandError(&info, errorOperands(word));
}

}  // namespace tarn

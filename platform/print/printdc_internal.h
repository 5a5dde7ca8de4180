// What the rest of the platform layer asks of printer DCs (internal).
#pragma once

#include "platform/win/types.h"

namespace tarn::win {

bool IsPrinterDc(HDC hdc);
int PrinterDeviceCaps(HDC hdc, int index);
// The DC is being deleted: its document, if any, is dropped without a job.
void ForgetPrinterDc(HDC hdc);

}  // namespace tarn::win

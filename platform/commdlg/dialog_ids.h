// The control ids of the common dialogs, the numbers hooks have always used to reach them.
#pragma once

namespace tarn::win {

enum : int {
  chx1 = 0x410, chx2 = 0x411, chx3 = 0x412,
  psh1 = 0x400, psh2 = 0x401, psh15 = 0x40E,
  stc1 = 0x440, stc2 = 0x441, stc3 = 0x442, stc4 = 0x443, stc5 = 0x444, stc6 = 0x445,
  lst1 = 0x460, lst2 = 0x461,
  cmb1 = 0x470, cmb2 = 0x471, cmb3 = 0x472, cmb4 = 0x473,
  edt1 = 0x480, edt2 = 0x481, edt3 = 0x482, edt4 = 0x483, edt5 = 0x484, edt6 = 0x485,
  grp1 = 0x430, grp2 = 0x431,
  rad1 = 0x420, rad2 = 0x421,
};
// The colour dialog's fields (red, green, blue), the folder dialog's tree.
enum : int { COLOR_RED = 0x2C2, COLOR_GREEN = 0x2C3, COLOR_BLUE = 0x2C4, COLOR_ADD = 0x2C8 };
enum : int { IDC_FOLDERTREE = 0x3741 };

}  // namespace tarn::win

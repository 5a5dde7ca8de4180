// The process entry of a program built from .prg modules (tarn_add_program).
#include "image/module.h"

int main(int argc, char** argv) { tarn::programMain(argc, argv); }

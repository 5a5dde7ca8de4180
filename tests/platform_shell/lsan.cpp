// fontconfig and SDL's video drivers keep process-wide allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libSDL2\nleak:libdbus\nleak:libX11\n";
}

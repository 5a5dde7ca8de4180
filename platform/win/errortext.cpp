/*
 * Turns an error code into a Spanish message line in the caller's buffer. The code is looked up in
 * a constant table, an unlisted one gets a generic sentence with its number, and the text goes out
 * with CR LF and a terminating zero. Failures answer 0 and leave the reason in SetLastError.
 */
#include "platform/win/errortext.h"

#include <cstdio>
#include <cstring>

#include "platform/win/system.h"

namespace tarn::win {
namespace {

struct ErrorTextRow {
  DWORD code;
  const char* text;
};

// Our own wording of the conditions this layer reports.
constexpr ErrorTextRow kTexts[] = {
    {0, "La operaci\xF3n se complet\xF3 correctamente."},
    {2, "No se encuentra el archivo especificado."},
    {3, "No se encuentra la ruta especificada."},
    {5, "Acceso denegado."},
    {6, "El identificador no es v\xE1lido."},
    {8, "No hay memoria suficiente para completar la operaci\xF3n."},
    {21, "El dispositivo no est\xE1 listo."},
    {32, "El archivo est\xE1 siendo usado por otro proceso."},
    {87, "El par\xE1metro no es correcto."},
    {112, "No hay espacio suficiente en el disco."},
    {122, "El \xE1rea de datos pasada es demasiado peque\xF1" "a."},
    {124, "El nivel especificado no es v\xE1lido."},
    {1722, "El servicio de impresi\xF3n no est\xE1 disponible."},
    {1801, "El nombre de la impresora no es v\xE1lido."},
    {1906, "La impresora no acepta trabajos."},
};

}  // namespace

DWORD FormatMessage(DWORD flags, const void*, DWORD code, DWORD, char* buffer, DWORD size, void*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char generic[64];
  const char* text = nullptr;
  for (const ErrorTextRow& row : kTexts)
    if (row.code == code) text = row.text;
  if (!text) {
    std::snprintf(generic, sizeof generic, "Error del sistema %u.", unsigned(code));
    text = generic;
  }
  size_t n = std::strlen(text);
  // Three more bytes are needed for CR, LF and the zero. "Acceso denegado." has 16 characters, so
  // 19 bytes suffice and 18 is returned, while 18 bytes fail with the buffer untouched.
  if (size < n + 3) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text, n);
  std::memcpy(buffer + n, "\r\n", 3);
  return DWORD(n + 2);
}

}  // namespace tarn::win

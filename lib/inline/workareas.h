// The seam between the in-line database opcodes and the database layer.
//
// Until the database layer installs its own, the defaults answer as for
// work areas without tables: BOF and EOF .T., FOUND, DELETED, RLOCK and
// FLOCK .F., FCOUNT, LASTREC and RECNO 0, FIELDNAME "".
#pragma once

#include <cstdint>

namespace tarn {

enum class AreaQuery : uint8_t { Bof, Eof, Found, Deleted, FileLock, RecordLock, FieldCount,
                                 RecordCount, RecordNumber };

struct WorkAreaSeam {
  // The current area number (1..255).
  uint16_t (*current)();
  // Makes area the current one; 0 selects the first free area (false when none is free).
  bool (*select)(uint16_t area);
  // The area of an alias name (already trimmed), 0 when unknown.
  uint16_t (*aliasArea)(const char* name, uint32_t length);
  // A query of the current area's table; false when the area has no table.
  bool (*query)(AreaQuery what, int64_t* answer);
  // The name of field n (1-based) of the current area into a 60-byte buffer; false when
  // there is no table.
  bool (*fieldName)(uint32_t n, char* name60);
};

// The installed seam (starts with the no-table defaults).
WorkAreaSeam& workAreaSeam();

}  // namespace tarn

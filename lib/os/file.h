// The file layer: Win32 file semantics over POSIX descriptors.
//
// Every operation first clears the last file error, then records the OS code
// of its failure (oserror.h).  Handles are descriptors; kNoFile means none.
// Names are code page 1252 bytes; names longer than kMaxFileName are refused
// with OSERR_FILENAME_TOO_LONG, never cut.
//
// Locks belong to the handle (open-file-description locks): two handles of one
// file exclude each other as two processes do, and closing one handle never
// drops the locks of another.  Share modes are kept as locks on bytes at
// kShareLockBase and above, out of reach of LockRegion.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

constexpr size_t kMaxFileName = 260;
constexpr uint64_t kShareLockBase = uint64_t(1) << 62;

// Open flags of OpenFile and OpenWithDefaults.
enum : uint16_t {
  OPEN_WRITE = 0x0001,       // write only
  OPEN_READWRITE = 0x0002,   // read and write (when OPEN_WRITE is clear); neither: read only
  OPEN_DENY_READ = 0x0010,   // others may not read (they may still write)
  OPEN_EXCLUSIVE = 0x0020,   // others may neither read nor write
  OPEN_DENY_WRITE = 0x0040,  // others may not write (they may still read); for FOPEN
  OPEN_CREATE = 0x0100,      // create (truncating) instead of opening
  OPEN_APPEND = 0x0200,      // open, or create when that fails; opened: position at the end
  OPEN_FORCE_EXT = 0x0800,   // always use the default extension
  OPEN_USE_PATH = 0x1000,    // use the default directory and the search path
};

// Attributes of CreateFile (low 3 bits; hidden and system have no POSIX meaning).
enum : uint16_t { FILE_ATTR_READONLY = 1, FILE_ATTR_HIDDEN = 2, FILE_ATTR_SYSTEM = 4 };

// Read and write access, full sharing; an existing file is truncated only
// once its sharing allows it.
FileHandle CreateFile(const char* name, uint16_t attributes);
// Opens an existing file with the access and sharing of flags (the low byte).
FileHandle OpenFile(const char* name, uint16_t flags);
bool CloseFile(FileHandle h);

// Transfers loop over partial reads and writes.  Results: bytes moved, or -1
// with the OS error set.  A read returns fewer bytes only at the end of the
// file.  A full disk returns the partial count with OSERR_DISK_FULL set.
int32_t ReadFile16(FileHandle h, void* buffer, uint16_t count);
int64_t ReadFile32(FileHandle h, void* buffer, uint32_t count);
int32_t WriteFile16(FileHandle h, const void* buffer, uint16_t count);  // count 0 writes nothing
int64_t WriteFile32(FileHandle h, const void* buffer, uint32_t count);
// Cuts the file at the current position.
bool TruncateFile(FileHandle h);

// origin 0 start, 1 current, 2 end.  The new position, or -1 with the OS error set.
int64_t SeekFile(FileHandle h, int64_t offset, int origin);

// Never waits.  OSERR_LOCK_VIOLATION when another handle holds part of the
// range or this handle already holds an overlapping range; unlocking a range
// this handle did not lock exactly gives OSERR_NOT_LOCKED.  Read-only handles
// take read locks.
bool LockRegion(FileHandle h, uint64_t offset, uint64_t length, bool unlock);

bool FlushFile(FileHandle h);
// A failed delete sets the OS error to -1.
bool DeleteFile(const char* name);
// Refuses to replace an existing file (OSERR_FILE_EXISTS).
bool RenameFile(const char* from, const char* to);

// The host name in 1252, cut to 32 characters, blank-padded to 15; buffer of 33 bytes.
void ComputerName(char* buffer);

// The close error when set, otherwise the OS error (16-bit; -1 reads as 0xFFFF).
uint16_t LastFileError();
// Sets the last file error again after a later step cleared it: an operation made of
// several steps reports the step that failed.
void RestoreFileError(uint16_t code);

}  // namespace tarn

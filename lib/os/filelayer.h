// Process-wide state of the file layer (internal to lib/os).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/os/file.h"

namespace tarn {

struct LockedRange {
  uint64_t offset;
  uint64_t length;
};

struct HandleState {
  int access = 0;  // O_RDONLY, O_WRONLY or O_RDWR as the descriptor was opened
  bool canRead = true;
  bool canWrite = true;
  std::vector<LockedRange> locks;  // in the order taken, never merged
};

struct FileLayer {
  uint16_t osError = 0;
  uint16_t reserved = 0;
  uint16_t closeError = 0;
  std::unordered_map<int, HandleState> handles;
  std::string fullName;  // the name OpenWithDefaults tried last (FILENAME of its error)
};

FileLayer& fileLayer();

// Every operation starts here.
void clearFileError();
void setOsError(uint16_t code);
void setOsErrorFromErrno();

// The descriptor of h, or -1 with OSERR_INVALID_HANDLE set.
int descriptorOf(FileHandle h);
// The state of a descriptor, created from its flags when the layer did not open it.
HandleState* handleState(int fd);

// The UTF-8 name for the OS; false with OSERR_FILENAME_TOO_LONG set when too long.
bool osNameOf(const char* name, std::string& out);

// Share-mode bytes (offsets from kShareLockBase): what each handle does and denies.
enum : uint64_t {
  SHARE_READING = 0,
  SHARE_WRITING = 1,
  SHARE_DENYING_READ = 2,
  SHARE_DENYING_WRITE = 3,
};
constexpr uint64_t kShareLockBytes = 4;

// Announces the handle's access and denials, then checks the other handles
// of the file against them; false on a conflict (close fd to withdraw).
bool claimSharing(int fd, bool read, bool write, bool denyRead, bool denyWrite);
// True when another handle has the file open through this layer.
bool fileInUse(const std::string& osName);

}  // namespace tarn

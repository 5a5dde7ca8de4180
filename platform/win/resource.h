// The program's own resources: named icons, cursors and bitmaps embedded at build time
// (tarn_add_program's RESOURCES, cmake/resources.cmake) as records in the section
// "tarn_resources" of the executable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

namespace tarn::win {

enum class ResourceKind : uint32_t { Icon = 1, Cursor = 2, Bitmap = 3 };

struct ProgramResource {
  const char* name;  // the file's stem; all digits: a numeric identifier
  ResourceKind kind;
  const unsigned char* data;
  size_t size;
};

// The resource of that kind named by a text (compared without regard to case) or by a
// number (a name below 0x10000), from the program's own module; null elsewhere.
const ProgramResource* FindProgramResource(HINSTANCE instance, uintptr_t name, ResourceKind kind);

}  // namespace tarn::win

#define TARN_RESOURCE(id, name, kind, data, size)                                         \
  __attribute__((section("tarn_resources"), used, retain, aligned(8)))                   \
  const ::tarn::win::ProgramResource tarn_resource_##id = {name, kind, data, size}

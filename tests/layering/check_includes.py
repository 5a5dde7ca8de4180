#!/usr/bin/env python3
"""Fails on an #include between subsystems that the layering does not allow.

Each unit below may include itself and the units it lists. Units are top-level
folders. Folders not listed here are not checked until they are added.

Known two-way edge, kept until it is split: error <-> object (the ERROR class is a
class).
"""
import os
import re
import sys

ALLOWED = {
    "text": set(),
    "vm": {"text"},
    "image": {"text", "vm"},
    "error": {"text", "vm", "image", "object"},
    "object": {"text", "vm", "image", "error"},
    "lib": {"text", "vm", "image", "error", "object"},
    # The compiler is runtime-free: it reads only the opcode definitions of vm/.
    "compiler": {"text", "vm"},
    "macro": {"text", "vm", "image", "error", "object", "lib", "compiler"},
    "rdd": {"text", "vm", "image", "error", "object", "lib", "macro"},
    "platform": {"text"},
    "pdf": {"text", "platform"},
    "gui": {"text", "vm", "image", "error", "object", "lib", "macro", "platform",
            "pdf", "rdd"},
    "print": {"text", "vm", "image", "error", "object", "lib", "macro", "platform",
              "pdf", "gui"},
}

# Single headers a unit may include outside its allowed units: header-only
# definitions that both sides must agree on.
ALLOWED_FILES = {
    "compiler": {"lib/stdlib/set_specifiers.h"},  # the SET numbers, shared with SET()
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    return path.split("/", 1)[0]


def main(root):
    bad = []
    for unit in ALLOWED:
        base = os.path.join(root, unit)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = unit_of(m.group(1))
                        if target not in ALLOWED and not os.path.isdir(os.path.join(root, target)):
                            continue  # a system or generated header
                        if m.group(1) in ALLOWED_FILES.get(unit, ()):
                            continue
                        if target != unit and target not in ALLOWED[unit]:
                            bad.append(f"{rel}:{number}: {unit} may not include {m.group(1)}")
    for line in bad:
        print(line)
    if bad:
        print(f"{len(bad)} include edge(s) against the layering", file=sys.stderr)
        return 1
    print("layering: every include edge is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))

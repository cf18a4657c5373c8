#!/usr/bin/env python3
"""Rejects findChild / findChildren / qobject_cast on our classes without Q_OBJECT.

Those calls match on the class's meta-object. A class that declares no Q_OBJECT
has its base's, so `findChild<Pill*>()` hands back the first QWidget of any class
cast to Pill*: a test then reads another object's memory, or a lookup that cannot
fail passes. Such classes are found with WidgetLookup::find / findAll
(app/core/widgets/find_widget.h), which look at the C++ type.

Qt's own classes (a name starting with Q followed by a capital) and template
parameters (one capital letter) are not checked.

Usage: find_child_check.py <source root>       scans app/, tests/ and bench/ under it
       find_child_check.py --files <file>...   scans only the given files (self-test)
Exit status: 0 clean, 1 a finding (one line each: file:line: what), 2 misuse.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
EXCLUDED_DIRS = {"find_child_fixture"}
CALL = re.compile(r"\b(findChild|findChildren|qobject_cast)\s*<\s*(?:const\s+)?([A-Za-z_][\w:]*)\s*\*")
CLASS = re.compile(r"^\s*(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?([A-Za-z_]\w*)\b[^;]*$")


def sources(root):
    for top in ("app", "tests", "bench"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in EXCLUDED_DIRS]
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


def classes(lines):
    """(declared classes, the ones with Q_OBJECT) of one file."""
    declared, with_macro = set(), set()
    current = None
    for line in lines:
        m = CLASS.match(line)
        if m:
            current = m.group(1)
            declared.add(current)
        elif current and "Q_OBJECT" in line:
            with_macro.add(current)
    return declared, with_macro


def main(argv):
    if len(argv) >= 2 and argv[1] == "--files":
        files = argv[2:]
        scope = files
    elif len(argv) == 2:
        files = list(sources(argv[1]))
        scope = files
    else:
        print(__doc__)
        return 2
    texts = {}
    declared, with_macro = set(), set()
    for path in scope:
        with open(path, encoding="utf-8", errors="replace") as f:
            texts[path] = f.read().splitlines()
        d, q = classes(texts[path])
        declared |= d
        with_macro |= q
    findings = 0
    for path in files:
        for number, line in enumerate(texts[path], 1):
            if line.lstrip().startswith("//"):
                continue
            for m in CALL.finditer(line):
                name = m.group(2).split("::")[-1]
                if re.fullmatch(r"Q[A-Z]\w*", name) or re.fullmatch(r"[A-Z]", name):
                    continue
                if name in declared and name not in with_macro:
                    print(f"{path}:{number}: {m.group(1)}<{name}*> on a class without Q_OBJECT "
                          f"(use WidgetLookup::find / findAll)")
                    findings += 1
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Rejects the co_await forms GCC 12 miscompiles.

GCC 12 destroys some temporaries of a co_await operand twice. This scan fails on
  - a brace-initialised aggregate temporary in the awaited expression
    (`co_await f(Opts{...})`, `co_await f(g(Agg{}))`) and on a bare braced list
    there (`co_await f({...})`, `co_await f(x, {})`): its type is the parameter's,
    which a scan cannot see, so the call names a local instead;
  - a lambda with a capture in the awaited expression (`[=]`, `[&]`, `[x]`,
    `[this]`, ...), also when it is turned into a std::function there;
  - a coroutine parameter of an aggregate type with a default (`Opts o = {}`).
Safe, and passed: named arguments, `co_await std::move(task)`, non-aggregate
temporaries (`QStringLiteral(...)`, `QString{}`, `QList<int>{1, 2}`), captureless
lambdas, and defaults of non-aggregate types.

The aggregates are the structs and classes of the scanned sources that declare no
constructor, no virtual member and no private or protected part, plus std::array.

Usage: co_await_check.py <source root>         scans app/ and tests/ under it
       co_await_check.py --files <file>...     scans the given files (self-test)
Exit status: 0 clean, 1 a finding (one line each: file:line: what), 2 misuse.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
# The planted fixture of the self-test holds the forms on purpose.
EXCLUDED_DIRS = {"co_await_fixture"}
KNOWN_AGGREGATES = {"array"}  # std::array
KEYWORDS = {
    "return", "co_return", "co_await", "co_yield", "throw", "case", "else", "do",
    "new", "delete", "sizeof", "const", "constexpr", "noexcept", "mutable",
    "operator", "decltype", "typename", "template",
}


_INTERESTING = re.compile(r"[/\"']")


def strip(text):
    """The text with comments, string and character literals blanked out (their
    places kept as spaces, line breaks kept) so positions map to the same lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or c == "'":
            # A raw string: R"delim( ... )delim", possibly with an encoding prefix.
            m = re.search(r'(?:u8|u|U|L)?R$', text[max(0, i - 3):i]) if c == '"' else None
            if m:
                close = text.find("(", i)
                delim = text[i + 1:close]
                end = text.find(")" + delim + '"', close)
                j = n if end < 0 else end + len(delim) + 2
            else:
                j = i + 1
                while j < n and text[j] != c and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
            out.append(c + re.sub(r"[^\n]", " ", text[i + 1:j - 1]) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            # Plain code up to the next character that may start a comment or a
            # literal is copied as it stands.
            m = _INTERESTING.search(text, i + 1)
            j = n if m is None else m.start()
            out.append(text[i:j])
            i = j
    return "".join(out)


def strip_preprocessor(code):
    """Blank out preprocessor lines (continuations included)."""
    lines = code.split("\n")
    inside = False
    for k, line in enumerate(lines):
        if inside or line.lstrip().startswith("#"):
            inside = line.rstrip().endswith("\\")
            lines[k] = " " * len(line)
    return "\n".join(lines)


def matching(code, i):
    """Index of the bracket closing the one opened at i (or len(code))."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = [pairs[code[i]]]
    j = i + 1
    while j < len(code) and stack:
        c = code[j]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")]}":
            stack.pop()
        j += 1
    return j - 1


def previous_token(code, i):
    """The significant token ending before i: (token, its start)."""
    j = i - 1
    while j >= 0 and code[j].isspace():
        j -= 1
    if j < 0:
        return "", 0
    if code[j].isalnum() or code[j] == "_":
        k = j
        while k >= 0 and (code[k].isalnum() or code[k] == "_"):
            k -= 1
        return code[k + 1:j + 1], k + 1
    return code[j], j


def type_before_brace(code, i):
    """The unqualified type name of `Type{` or `Type<...>{` whose brace is at i, or None."""
    tok, start = previous_token(code, i)
    if tok == ">":
        depth, j = 0, start
        while j >= 0:
            if code[j] == ">":
                depth += 1
            elif code[j] == "<":
                depth -= 1
                if depth == 0:
                    break
            elif code[j] in ";{}":
                return None
            j -= 1
        tok, start = previous_token(code, j)
    if tok and (tok[0].isalpha() or tok[0] == "_") and tok not in KEYWORDS:
        return tok
    return None


def line_of(code, i):
    return code.count("\n", 0, i) + 1


def operand_end(code, i):
    """Where the operand of the co_await ending at i stops: a ';' or ',' outside
    brackets, or a bracket closing one opened before the co_await."""
    depth = 0
    j = i
    while j < len(code):
        c = code[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return j
            depth -= 1
        elif c in ";," and depth == 0:
            return j
        j += 1
    return j


def lambda_at(code, i):
    """When the '[' at i opens a lambda: (capture text, index after its body), else None."""
    tok, _ = previous_token(code, i)
    # After a name, a closing bracket or a literal the bracket is a subscript.
    if tok and (tok[0].isalnum() or tok[0] == "_" or tok in (")", "]", '"', "'")) and tok not in KEYWORDS:
        return None
    close = matching(code, i)
    if code.startswith("[", i + 1):  # [[attribute]]
        return None
    j = close + 1
    m = re.compile(r"\s*").match(code, j)
    j = m.end()
    if j < len(code) and code[j] == "(":
        j = matching(code, j) + 1
    # Specifiers and a trailing return type up to the body.
    while j < len(code) and code[j] not in "{;)],":
        if code[j] == "(":
            j = matching(code, j)
        j += 1
    if j >= len(code) or code[j] != "{":
        return None
    return code[i + 1:close].strip(), matching(code, j) + 1


def scan_operand(code, start, end, aggregates, report):
    i = start
    while i < end:
        c = code[i]
        if c == "[":
            lam = lambda_at(code, i)
            if lam is not None:
                capture, after = lam
                if capture:
                    report(i, "lambda capturing [%s] in a co_await operand" % capture)
                i = after
                continue
        elif c == "{":
            tok, _ = previous_token(code, i)
            name = type_before_brace(code, i)
            if name is not None:
                if name in aggregates:
                    report(i, "aggregate temporary %s{...} in a co_await operand" % name)
            elif tok in ("(", ",", "{", "=", "?", ":", "return"):
                report(i, "braced list {...} in a co_await operand (name a local)")
        i += 1


def find_aggregates(codes):
    found = set(KNOWN_AGGREGATES)
    pattern = re.compile(r"(?<![\w:])(enum\s+)?(struct|class)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?::[^;{()]*)?\{")
    for code in codes:
        for m in pattern.finditer(code):
            if m.group(1):
                continue
            kind, name = m.group(2), m.group(3)
            body_start = m.end() - 1
            body = code[body_start + 1:matching(code, body_start)]
            # Only the struct's own level: nested bodies blanked out.
            flat, depth = [], 0
            for ch in body:
                if ch == "{":
                    depth += 1
                elif ch == "}":
                    depth -= 1
                elif depth == 0:
                    flat.append(ch)
            flat = "".join(flat)
            if re.search(r"(?<![\w~])%s\s*\(" % re.escape(name), flat):
                continue  # a constructor
            if re.search(r"\b(virtual|private|protected)\b", flat):
                continue
            if kind == "class" and not re.match(r"\s*(public\s*:|$)", flat):
                continue  # members before "public:" are private
            found.add(name)
    return found


def scan_defaults(code, aggregates, report):
    """Coroutine parameters of an aggregate type with a default."""
    for m in re.finditer(r"\bQCoro::Task\s*<", code):
        j, depth = m.end(), 1
        while j < len(code) and depth:
            depth += {"<": 1, ">": -1}.get(code[j], 0)
            j += 1
        name = re.compile(r"\s*[\w:~]+\s*\(").match(code, j)
        if not name:
            continue
        open_paren = name.end() - 1
        params = code[open_paren + 1:matching(code, open_paren)]
        offset = open_paren + 1
        for p in re.finditer(r"([\w:]+)(?:\s*<[^()]*?>)?\s*&?\s*\w+\s*=\s*(?:([\w:]+)\s*)?\{", params):
            type_name = p.group(1).split("::")[-1]
            if type_name in aggregates:
                report(offset + p.start(), "coroutine parameter of aggregate %s with a default" % type_name)


def source_files(root):
    for top in ("app", "tests"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if d not in EXCLUDED_DIRS)
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(dirpath, f)


def main(argv):
    if len(argv) >= 2 and argv[0] == "--files":
        files, root = argv[1:], None
    elif len(argv) == 1 and argv[0] != "--files":
        root = argv[0]
        files = list(source_files(root))
    else:
        sys.stderr.write(__doc__)
        return 2
    codes = {}
    for f in files:
        with open(f, encoding="utf-8", errors="replace") as fh:
            codes[f] = strip_preprocessor(strip(fh.read()))
    # The aggregates are always those of the whole tree when a root is given;
    # a file list is judged with its own types and the tree's, when found.
    aggregate_sources = dict(codes)
    if root is None:
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        for f in source_files(here):
            if f not in aggregate_sources:
                with open(f, encoding="utf-8", errors="replace") as fh:
                    aggregate_sources[f] = strip_preprocessor(strip(fh.read()))
    aggregates = find_aggregates(aggregate_sources.values())

    findings = []
    awaits = 0
    for f, code in codes.items():
        shown = os.path.relpath(f, root) if root else f

        def report(pos, what, shown=shown, code=code):
            findings.append("%s:%d: %s" % (shown, line_of(code, pos), what))

        for m in re.finditer(r"\bco_await\b", code):
            awaits += 1
            scan_operand(code, m.end(), operand_end(code, m.end()), aggregates, report)
        scan_defaults(code, aggregates, report)
    for line in findings:
        print(line)
    if findings:
        print("co_await_check: %d finding(s); build the value as a named local first, "
              "then await the call" % len(findings))
        return 1
    print("co_await_check: %d files, %d co_await operands, none unsafe" % (len(codes), awaits))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

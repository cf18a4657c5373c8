#!/usr/bin/env python3
"""Builds a legacy (non-Unicode) Sinhala receipt font from Noto Sans Sinhala.

The receipt prints Sinhala through a converter that turns Unicode Sinhala into
character codes of a legacy Sinhala font: ASCII and Latin-1 code points listed
in drawing order. This script makes such a font. It reads the converter's
replacement list from its C++ source, gives every code the list can write a
glyph made of the glyphs HarfBuzz (hb-shape) shapes for the code's Sinhala
source in Noto Sans Sinhala, drops the shaping tables (the codes are drawn one
glyph each, in the order given), renames the family and keeps only the glyphs
it uses.

Usage: build_legacy_sinhala_font.py --converter sinhala_fm_converter.cpp
         --source NotoSansSinhala-Bold.ttf --family "Kavori Legacy Sinhala Bold"
         --style Bold --out "0KDNAMAL Regular.ttf" [--hb-shape hb-shape]
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

DOTTED_CIRCLE = "\u25CC"
ZWJ = "\u200D"

# The converter's list, as the C++ source writes it: three arrays of
# {u"source", u"target"} pairs.
LIST_SIZES = {"kProtect": 15, "kMapping": 450, "kRestore": 14}

# Codes the list writes only inside longer targets, with the Sinhala each one
# stands for there (the consonant or conjunct between the kombuva and the sign).
CODES_INSIDE_COMBINATIONS = {
    "\u00CC": "\u0D9A\u0DCA\u200D\u0DC2",  # kssa, in front of the yansaya
    "\u00F8": "\u0DAF\u0DCA\u200D\u0DBB",  # da with the rakaransaya
    "\u00CB": "\u0DAC",  # nndda
    "\u00D5": "\u0D9F",  # nnga before the aela-pilla
    "\\": "\u0DAA",  # ddha before the al-lakuna
    "\u2013": "\u0DA2\u0DCA",  # ja with the al-lakuna
}

# The u and uu signs written after ka, ga and ta: Noto draws those syllables as
# one ligature, so the codes take the sign as Noto draws it after other letters.
SIGN_FORMS = {"=": "\u0DD4", "+": "\u0DD6"}

# Marks of the text: the converter parks them and writes them back on these
# codes, so each code draws its mark. Digits and spaces keep their own codes.
MARK_CODES = {
    '"': ",",
    "'": ".",
    "^": "(",
    "&": ")",
    ")": "-",
    "@": "?",
    "`": "!",
    "}": "=",
    "~": "'",
    "\u00A4": "+",
    "\u2022": ":",
    "(": ":",
    "\u203A": "\u00F7",
    "\u2219": ";",
    "]": "%",
    "$": "/",
}


def decode_cpp(literal):
    out = []
    i = 0
    while i < len(literal):
        ch = literal[i]
        if ch == "\\":
            nxt = literal[i + 1]
            if nxt == "u":
                out.append(chr(int(literal[i + 2:i + 6], 16)))
                i += 6
                continue
            out.append(nxt)
            i += 2
            continue
        out.append(ch)
        i += 1
    return "".join(out)


def read_list(path):
    text = open(path, encoding="utf-8").read()
    lit = r'u"((?:[^"\\]|\\.)*)"'
    lists = {}
    for name, size in LIST_SIZES.items():
        m = re.search(r"FmReplacement " + name + r"\[\] = \{(.*?)\n\};", text, re.S)
        if not m:
            sys.exit(f"{path}: the list {name} was not found")
        pairs = [(decode_cpp(a), decode_cpp(b)) for a, b in re.findall(r"\{" + lit + r",\s*" + lit + r"\}", m.group(1))]
        if len(pairs) != size:
            sys.exit(f"{path}: {name} has {len(pairs)} entries, {size} expected")
        lists[name] = pairs
    return lists


def produced_codes(lists):
    codes = []
    for _, target in lists["kMapping"] + lists["kRestore"]:
        for ch in target:
            if ch not in codes:
                codes.append(ch)
    for ch in "$(":
        if ch not in codes:
            codes.append(ch)
    return codes


def is_dependent(ch):
    return ch == ZWJ or "\u0D82" <= ch <= "\u0D83" or "\u0DCA" <= ch <= "\u0DDF" or ch in "\u0DF2\u0DF3"


def sources_of(lists, codes):
    """The text Noto shapes for each code."""
    # A code's own entry; where a mark of the text is written on a letter's
    # code too (a quotation mark on the code of la), the letter is what the
    # code draws.
    single = {}
    for source, target in lists["kMapping"]:
        sinhala = any("\u0D80" <= ch <= "\u0DFF" for ch in source)
        if len(target) == 1 and (target not in single or sinhala and not single[target][1]):
            single[target] = (source, sinhala)
    single = {code: source for code, (source, _) in single.items()}
    sources = {}
    for code in codes:
        if code in MARK_CODES:
            sources[code] = MARK_CODES[code]
        elif code in SIGN_FORMS:
            sources[code] = SIGN_FORMS[code]
        elif code in single:
            sources[code] = single[code]
        elif code in CODES_INSIDE_COMBINATIONS:
            sources[code] = CODES_INSIDE_COMBINATIONS[code]
        else:
            sys.exit(f"no Sinhala source for the code U+{ord(code):04X}")
    return sources


def shape_all(hb_shape, font_path, texts):
    lines = []
    for text in texts:
        body = text.lstrip(ZWJ)
        if body and is_dependent(body[0]):
            body = DOTTED_CIRCLE + body
        lines.append(body)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        name = f.name
    try:
        out = subprocess.run([hb_shape, "--output-format=json", f"--text-file={name}", font_path],
                             check=True, capture_output=True, text=True).stdout.splitlines()
    finally:
        os.unlink(name)
    if len(out) != len(texts):
        sys.exit(f"hb-shape gave {len(out)} runs for {len(texts)} texts")
    return [json.loads(line) for line in out]


def glyph_of(run, glyph_set):
    """A composite of the run's glyphs (without the dotted circle or empty
    joiner glyphs), placed as shaped; its advance is the run's."""
    pen = TTGlyphPen(glyph_set)
    x = 0
    used = 0
    for g in run:
        if g["g"] == "uni25CC" or (g["g"] == "space" and g["ax"] == 0):
            continue
        pen.addComponent(g["g"], (1, 0, 0, 1, x + g["dx"], g["dy"]))
        x += g["ax"]
        used += 1
    if used == 0:
        sys.exit("a code shaped to no glyph")
    return pen.glyph(), x


def rename(font, family, style):
    full = family if family.endswith(style) or style == "Regular" else f"{family} {style}"
    ps = full.replace(" ", "")
    names = font["name"]
    # The copyright, trademark, maker and licence records stay.
    names.names = [n for n in names.names if n.nameID in (0, 7, 8, 9, 11, 12, 13, 14)]
    for platform in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 1, *platform)
        names.setName(style, 2, *platform)
        names.setName(f"{ps};built from Noto Sans Sinhala", 3, *platform)
        names.setName(full, 4, *platform)
        names.setName("Version 1.0", 5, *platform)
        names.setName(ps, 6, *platform)


def build(args):
    lists = read_list(args.converter)
    codes = produced_codes(lists)
    sources = sources_of(lists, codes)
    font = TTFont(args.source)
    glyph_set = font.getGlyphSet()
    runs = shape_all(args.hb_shape, args.source, [sources[c] for c in codes])

    glyf = font["glyf"]
    hmtx = font["hmtx"]
    order = list(font.getGlyphOrder())
    cmap = {}
    # Digits, spaces and the other characters Noto Sans Sinhala covers keep
    # their glyphs where the legacy codes leave them free: the Sinhala letters
    # the converter leaves alone are drawn unshaped rather than missing.
    for cp, name in font.getBestCmap().items():
        if cp <= 0xFFFF and chr(cp) not in codes:
            cmap[cp] = name
    for code, run in zip(codes, runs):
        name = f"legacy.{ord(code):04X}"
        glyph, advance = glyph_of(run, glyph_set)
        glyf[name] = glyph
        order.append(name)
        glyph.recalcBounds(glyf)
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))
        cmap[ord(code)] = name
    font.setGlyphOrder(order)
    glyf.glyphOrder = order

    tables = []
    for platform, encoding in ((0, 3), (3, 1)):
        table = CmapSubtable.newSubtable(4)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = dict(cmap)
        tables.append(table)
    font["cmap"].tables = tables

    for tag in ("GSUB", "GPOS", "GDEF", "DSIG"):
        if tag in font:
            del font[tag]
    rename(font, args.family, args.style)

    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=cmap.keys())
    subsetter.subset(font)
    font.save(args.out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--converter", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--family", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--hb-shape", default=shutil.which("hb-shape") or "hb-shape")
    build(parser.parse_args())


if __name__ == "__main__":
    main()

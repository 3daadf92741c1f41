#!/usr/bin/python3
"""Writes tests/data/fonts/QvWideTest.ttf: a font of plain boxes, wider and taller than the
fonts that commonly stand for Arial, for the window-layout test that puts it in Arial's place.

Every printable character of ASCII and Latin-1 has a glyph (a rectangle); narrow letters,
wide letters and the rest get three advance widths. Needs python3-fonttools (Debian).
Run from the repository root: /usr/bin/python3 tools/make_wide_test_font.py
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "Quorvane Wide Test"
EM = 1000
ASCENT, DESCENT = 1060, 400  # line height 1.46 em (Nimbus Sans: about 1.4)
NARROW = set(" ijlftr.,:;!|'`()[]{}")
WIDE = set("mwMWQOGDCHNU@%&")


def advance(ch):
    if ch in NARROW:
        return 360
    if ch in WIDE or ch.isupper():
        return 820
    return 640  # DejaVu Sans about 600, Arial about 550


def box(width):
    pen = TTGlyphPen(None)
    if width > 200:
        pen.moveTo((60, 0))
        pen.lineTo((60, 700))
        pen.lineTo((width - 60, 700))
        pen.lineTo((width - 60, 0))
        pen.closePath()
    return pen.glyph()


chars = [chr(c) for c in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))]
names = [".notdef"] + ["u%04X" % ord(c) for c in chars]
cmap = {ord(c): "u%04X" % ord(c) for c in chars}
glyphs = {".notdef": box(600)}
metrics = {".notdef": (600, 60)}
for c in chars:
    w = advance(c)
    glyphs["u%04X" % ord(c)] = box(w) if c not in " \u00a0" else TTGlyphPen(None).glyph()
    metrics["u%04X" % ord(c)] = (w, 60)

fb = FontBuilder(EM, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap(cmap)
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics(metrics)
fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular"})
fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
            usWinDescent=DESCENT, ulUnicodeRange1=0b11)  # Basic Latin and Latin-1
fb.setupPost()
fb.save("tests/data/fonts/QvWideTest.ttf")

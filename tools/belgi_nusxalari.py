#!/usr/bin/python3
"""Cuts the static icon fonts out of the variable Material Symbols Rounded font.

Qt 6.4 cannot set variable-font axes, so every (fill, weight, optical size) the screens draw is a
small TrueType font of its own family, holding only the glyphs listed in
app/theme/belgi_kodlari.h, at grade 0.

  belgi_nusxalari.py <material-symbols-rounded.woff2> <kodlar.h> <output folder>

Needs Debian's python3-fonttools and python3-brotli (the source is WOFF2).
"""

import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

TOLDIRISH = (0, 1)
VAZNLAR = (400, 700)
# Optical sizes cut; an icon takes the nearest one to its size clamped to 20..48. 20 for badges,
# 24 for buttons and chips, 32 for rule cards and banners, 48 for the large microphones.
OPTIK = (20, 24, 32, 48)
OILA = "MaterialSymbolsRounded"


def xato(matn):
    sys.exit(f"belgi_nusxalari: {matn}")


def kodlarni_oqi(yol):
    """(code point, glyph name) for every row of belgiJadvali."""
    matn = pathlib.Path(yol).read_text(encoding="utf-8")
    jadval = re.search(r"belgiJadvali\[\]\s*=\s*\{(.*?)\n\};", matn, re.S)
    if not jadval:
        xato(f"no belgiJadvali in {yol}")
    qatorlar = re.findall(r'\{"\w+",\s*0x([0-9A-Fa-f]{4,5})\},\s*//\s*(\w+):', jadval.group(1))
    if not qatorlar:
        xato(f"belgiJadvali in {yol} has no rows")
    kodlar = [(int(k, 16), nom) for k, nom in qatorlar]
    if len({k for k, _ in kodlar}) != len(kodlar):
        xato("a code point is listed twice")
    return kodlar


def nomla(shrift, oila, ps):
    nomlar = shrift["name"]
    for nom_id in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
        nomlar.removeNames(nameID=nom_id)
    for nom_id, matn in ((1, oila), (2, "Regular"), (3, f"{ps};zumrak"), (4, f"{oila} Regular"),
                         (6, ps)):
        nomlar.setName(matn, nom_id, 3, 1, 0x409)
        nomlar.setName(matn, nom_id, 1, 0, 0)
    # Each cut is the regular face of its own family: looked up by family alone on every system.
    shrift["OS/2"].usWeightClass = 400
    shrift["OS/2"].fsSelection = (shrift["OS/2"].fsSelection & ~0b1100001) | 0b1000000
    shrift["head"].macStyle = 0
    if "STAT" in shrift:
        del shrift["STAT"]


def main():
    if len(sys.argv) != 4:
        xato("usage: belgi_nusxalari.py <woff2> <kodlar.h> <folder>")
    manba, kodlar_yoli, papka = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    kodlar = kodlarni_oqi(kodlar_yoli)

    asl = TTFont(manba)
    cmap = asl.getBestCmap()
    for kod, nom in kodlar:
        if cmap.get(kod) != nom:
            xato(f"U+{kod:04X} is '{cmap.get(kod)}' in the font, the list says '{nom}'")

    # Subset first: instancing 40 glyphs is quick, instancing 4000 is not.
    kesuvchi = subset.Subsetter(subset.Options(
        layout_features=[],  # the font's name ligatures are not needed: glyphs go by code point
        name_IDs=["*"], name_languages=["*"], notdef_outline=True, glyph_names=False,
        hinting=False))
    kesuvchi.populate(unicodes=[k for k, _ in kodlar])
    kesuvchi.subset(asl)

    papka.mkdir(parents=True, exist_ok=True)
    for toldirish in TOLDIRISH:
        for vazn in VAZNLAR:
            for optik in OPTIK:
                nusxa = instancer.instantiateVariableFont(
                    _nusxa(asl),
                    {"FILL": toldirish, "GRAD": 0, "wght": vazn, "opsz": optik})
                oila = f"{OILA} F{toldirish} W{vazn} O{optik}"
                ps = f"{OILA}-F{toldirish}W{vazn}O{optik}"
                nomla(nusxa, oila, ps)
                nusxa.flavor = None
                chiqish = papka / f"{OILA}-F{toldirish}-W{vazn}-O{optik}.ttf"
                nusxa.save(chiqish)
                tekshir(chiqish, oila, kodlar)
                print(f"{chiqish.name}: {oila}")


def _nusxa(shrift):
    """A fresh copy: the instancer changes the font it is given."""
    import io
    bufer = io.BytesIO()
    shrift.save(bufer)
    bufer.seek(0)
    return TTFont(bufer)


def tekshir(yol, oila, kodlar):
    shrift = TTFont(yol)
    if "fvar" in shrift or "gvar" in shrift:
        xato(f"{yol.name} is still variable")
    if shrift["name"].getDebugName(1) != oila:
        xato(f"{yol.name}: family {shrift['name'].getDebugName(1)}")
    cmap = shrift.getBestCmap()
    yoq = [f"U+{k:04X}" for k, _ in kodlar if k not in cmap]
    if yoq:
        xato(f"{yol.name} lacks {', '.join(yoq)}")
    bosh = [f"U+{k:04X}" for k, _ in kodlar if shrift["glyf"][cmap[k]].numberOfContours == 0]
    if bosh:
        xato(f"{yol.name}: empty outlines for {', '.join(bosh)}")


if __name__ == "__main__":
    main()

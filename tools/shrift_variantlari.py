#!/usr/bin/python3
"""Makes the Onest variants the text style needs from the plain files.

Qt 6.4 cannot switch OpenType features per font, so each feature set the text style uses is a
family of its own:

  Onest Raqam        digits (and the few signs with tabular forms) take their tnum glyphs
  Onest Tekis        contextual alternates and ligatures off (text with letter spacing)
  Onest Raqam Tekis  both

  shrift_variantlari.py <folder with Onest-<weight>.ttf>

Writes OnestRaqam-<weight>.ttf, OnestTekis-<weight>.ttf and OnestRaqamTekis-<weight>.ttf next to
the inputs. Needs Debian's python3-fonttools.
"""

import pathlib
import sys

from fontTools.ttLib import TTFont

VAZNLAR = (400, 500, 600, 700, 800)
# What browsers turn off under letter spacing; Onest has calt (t before some letters, case
# punctuation, currency words) but no liga today.
TEKIS_OCHADI = {"liga", "clig", "calt", "dlig", "hlig"}
VARIANTLAR = {
    "Raqam": {"raqam": True, "tekis": False},
    "Tekis": {"raqam": False, "tekis": True},
    "Raqam Tekis": {"raqam": True, "tekis": True},
}


def xato(matn):
    sys.exit(f"shrift_variantlari: {matn}")


def tnum_jadvali(shrift):
    """Glyph -> its tabular form, from the font's own tnum lookups."""
    jadval = {}
    gsub = shrift["GSUB"].table
    for yozuv in gsub.FeatureList.FeatureRecord:
        if yozuv.FeatureTag != "tnum":
            continue
        for indeks in yozuv.Feature.LookupListIndex:
            qidiruv = gsub.LookupList.Lookup[indeks]
            if qidiruv.LookupType != 1:
                xato(f"tnum lookup {indeks} has type {qidiruv.LookupType}, expected single")
            for qism in qidiruv.SubTable:
                jadval.update(qism.mapping)
    if not jadval:
        xato("the font has no tnum substitutions")
    return jadval


def raqamli_qil(shrift):
    jadval = tnum_jadvali(shrift)
    tayyor = set(jadval.values())  # subtables may share one mapping
    for raqam in "0123456789":
        for jadv in shrift["cmap"].tables:
            if not jadv.isUnicode():
                continue
            glif = jadv.cmap.get(ord(raqam))
            if glif is None or glif in tayyor:
                continue
            if glif not in jadval:
                xato(f"digit {raqam} ({glif}) has no tabular form")
            jadv.cmap[ord(raqam)] = jadval[glif]
    # Signs that sit between digits (":" in 1:15, "," and ".") take their forms too.
    for belgi in ":,.;":
        for jadv in shrift["cmap"].tables:
            if jadv.isUnicode() and jadv.cmap.get(ord(belgi)) in jadval.keys() - tayyor:
                jadv.cmap[ord(belgi)] = jadval[jadv.cmap[ord(belgi)]]


def tekis_qil(shrift):
    gsub = shrift["GSUB"].table
    for yozuv in gsub.FeatureList.FeatureRecord:
        if yozuv.FeatureTag in TEKIS_OCHADI:
            # Emptied rather than removed: every script's feature indexes stay valid.
            yozuv.Feature.LookupListIndex = []
            yozuv.Feature.LookupCount = 0


def nomla(shrift, qoshimcha):
    ps_qoshimcha = qoshimcha.replace(" ", "")
    for nom in shrift["name"].names:
        matn = nom.toUnicode()
        if nom.nameID in (1, 4, 16, 21):
            yangi = matn.replace("Onest", f"Onest {qoshimcha}", 1)
        elif nom.nameID == 25:
            yangi = matn.replace("Onest", f"Onest{ps_qoshimcha}", 1)
        elif nom.nameID in (3, 6, 20):
            yangi = matn.replace("Onest-", f"Onest{ps_qoshimcha}-", 1)
        else:
            continue
        if yangi == matn:
            xato(f"name {nom.nameID} '{matn}' does not hold the family")
        nom.string = yangi


def tekshir(yol, oila, raqam, tekis):
    shrift = TTFont(yol)
    nomlar = {n.nameID: n.toUnicode() for n in shrift["name"].names}
    typo = nomlar.get(16, nomlar[1])
    if typo != oila:
        xato(f"{yol.name}: family '{typo}', expected '{oila}'")
    cmap = shrift.getBestCmap()
    tabular = all(cmap[ord(r)].endswith(".tf") for r in "0123456789")
    if tabular != raqam:
        xato(f"{yol.name}: tabular digits {tabular}, expected {raqam}")
    gsub = shrift["GSUB"].table
    qolgan = [y.FeatureTag for y in gsub.FeatureList.FeatureRecord
              if y.FeatureTag in TEKIS_OCHADI and y.Feature.LookupListIndex]
    if bool(qolgan) == tekis:
        xato(f"{yol.name}: contextual features {qolgan}, expected off={tekis}")
    kenglar = {shrift["hmtx"][cmap[ord(r)]][0] for r in "0123456789"}
    if raqam and len(kenglar) != 1:
        xato(f"{yol.name}: digit advances {sorted(kenglar)} are not equal")


def main():
    if len(sys.argv) != 2:
        xato("usage: shrift_variantlari.py <folder>")
    papka = pathlib.Path(sys.argv[1])
    for vazn in VAZNLAR:
        manba = papka / f"Onest-{vazn}.ttf"
        if not manba.is_file():
            xato(f"missing {manba}")
        for qoshimcha, xususiyat in VARIANTLAR.items():
            shrift = TTFont(manba)
            if xususiyat["raqam"]:
                raqamli_qil(shrift)
            if xususiyat["tekis"]:
                tekis_qil(shrift)
            nomla(shrift, qoshimcha)
            chiqish = papka / f"Onest{qoshimcha.replace(' ', '')}-{vazn}.ttf"
            shrift.save(chiqish)
            tekshir(chiqish, f"Onest {qoshimcha}", **xususiyat)
            print(f"{chiqish.name}: Onest {qoshimcha}")


if __name__ == "__main__":
    main()

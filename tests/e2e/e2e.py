"""End-to-end scenarios: the real station against a freshly seeded demo centre on a private X
server, driven through keys, clicks and the accessibility tree.

    e2e.py SCENARIO --exam PATH --markaz PATH --chiqish DIR

Run it inside a private D-Bus session (dbus-run-session): the accessibility bus hangs off it.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from stend import Stend, Xato, aytilgan_wav, kut  # noqa: E402

# --- steps shared by the scenarios --------------------------------------------------------------


def tekshir(shart, xabar):
    if not shart:
        raise Xato(xabar)


def royxat_tayyor(s):
    s.kut(60, "onlayn ro'yxat", nom="Onlayn")


def qidiruv_matni(stend, oquvchi):
    """The shortest start of the name's letters that finds this student alone."""
    sozlar = re.findall(r"[A-Za-z']+", oquvchi["fullName"])
    for n in range(1, len(sozlar) + 1):
        q = " ".join(sozlar[:n])
        s = stend.markaz.sorov("GET", "/exams/waiting?v=2&limit=50&q=" + q.replace(" ", "%20"))
        if s["matched"] == 1:
            return q
    raise Xato(f"{oquvchi['fullName']}: yolg'iz topadigan qidiruv yo'q")


def oquvchi_tanla(stend, shart):
    for r in stend.markaz.tayyorlar():
        if r["canStart"] and shart(r):
            return r
    raise Xato("mos o'quvchi yo'q")


def tasdiqni_och(stend, s, oquvchi, rasm=None):
    """The operator types part of the name anywhere on the list and presses Enter."""
    royxat_tayyor(s)
    s.fokus()
    q = qidiruv_matni(stend, oquvchi)
    s.yoz(q)
    # The search answers after its pause; Enter opens the first (here the only) row.
    kut(lambda: [e.get_name() for e in s.elementlar(nom=oquvchi["fullName"])], 20,
        f"qidiruvda {oquvchi['fullName']}")
    kut(lambda: len(s.elementlar(nom=oquvchi["fullName"])) and s.bormi(ichida="ta topildi"), 20,
        "qidiruv natijasi")
    time.sleep(0.3)  # the row list is rebuilt once more when the reply lands
    s.tugma("Return")
    tugma = s.kut(20, "tasdiq oynasi", rol="push button", nom="Boshlash")
    if rasm:
        stend.rasm(rasm)
    return tugma


def examni_boshla(stend, s, oquvchi, rasm=None):
    tugma = tasdiqni_och(stend, s, oquvchi, rasm)
    oldin = set(stend.markaz.urinishlar())
    s.bos(tugma)
    return kut(lambda: [u for u in stend.markaz.urinishlar() if u not in oldin], 30,
               "urinish boshlanishi")[0]


def jonli_savol(stend, urinish):
    try:
        return stend.markaz.javob(urinish)
    except Xato:
        return None


def savolga_javob(stend, s, urinish, togri=True, rasm=None):
    """Answers the live question as the student would; returns the server's question record."""
    j = kut(lambda: jonli_savol(stend, urinish), 30, "jonli savol")
    if j["type"] == "AYTING":
        # The phrase goes into the microphone while the question is still read aloud.
        aytilgan_wav(stend.mikrofon, j["givenAnswer"] if togri else j["wrongAnswer"])
        s.kut(30, "gapirish navbati", rol="push button", nom="Mikrofon")
        if rasm:
            stend.rasm(rasm)
    else:
        indeks = j["optionIndex"] if togri else j["wrongOptionIndex"]
        harf = chr(ord("A") + indeks)
        variant = kut(lambda: [e for e in s.elementlar(rol="push button", boshi=harf + ": ")
                               if s.faolmi(e)], 30, f"{harf} varianti bosiladigan")[0]
        if rasm:
            stend.rasm(rasm)
        s.bos(variant)
    # The verdict: the server moves on to another question, or the attempt ends.
    kut(lambda: (jonli_savol(stend, urinish) or {}).get("questionId") != j["questionId"], 60,
        f"{j['questionId']} savoliga hukm")
    return j


def hammasiga_javob(stend, s, urinish, rasm_savol=None):
    n = 0
    while stend.markaz.urinish(urinish)["status"] == "JARAYONDA":
        savolga_javob(stend, s, urinish, rasm=rasm_savol if n == 0 else None)
        n += 1
        if n > 20:
            raise Xato("savollar tugamadi")
    return n


# --- scenarios -----------------------------------------------------------------------------------


def ikkinchi_nusxa(stend):
    """A second zumrak_exam exits at once with 0 while the first keeps running."""
    birinchi = stend.stansiya()
    stend.rasm("birinchi-nusxa")
    boshlandi = time.monotonic()
    ikkinchi = subprocess.run([stend.exam_dasturi], env=stend.muhit(), capture_output=True, timeout=30)
    vaqt = time.monotonic() - boshlandi
    tekshir(ikkinchi.returncode == 0, f"ikkinchi nusxa {ikkinchi.returncode} bilan chiqdi: "
            f"{ikkinchi.stderr.decode(errors='replace')[-500:]}")
    tekshir(vaqt < 5, f"ikkinchi nusxa {vaqt:.1f} s ishladi")
    tekshir(birinchi.ishlayaptimi(), "birinchi nusxa to'xtadi")
    tekshir(birinchi.oynasi() is not None, "birinchi nusxaning oynasi yo'q")
    print(f"ikkinchi nusxa {vaqt * 1000:.0f} ms da chiqdi")


SSENARIYLAR = {
    "ikkinchi-nusxa": ikkinchi_nusxa,
}


def main():
    a = argparse.ArgumentParser()
    a.add_argument("ssenariy", choices=sorted(SSENARIYLAR))
    a.add_argument("--exam", required=True)
    a.add_argument("--markaz", required=True)
    a.add_argument("--chiqish", required=True)
    o = a.parse_args()
    boshi = time.monotonic()
    with Stend(o.ssenariy, o.exam, o.markaz, o.chiqish) as stend:
        SSENARIYLAR[o.ssenariy](stend)
    print(f"e2e {o.ssenariy}: {time.monotonic() - boshi:.1f} s, rasmlar: {o.chiqish}")


if __name__ == "__main__":
    main()

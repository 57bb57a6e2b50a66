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

from stend import HISOB2, Proksi, Stansiya, Stend, Xato, aytilgan_wav, kut  # noqa: E402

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


def tasdiqni_och(stend, s, oquvchi, rasm=None, tugma_nomi="Boshlash"):
    """The operator types part of the name anywhere on the list and presses Enter."""
    royxat_tayyor(s)
    s.fokus()
    q = qidiruv_matni(stend, oquvchi)
    s.yoz(q)
    # The search answers after its pause; Enter opens the first (here the only) row.
    kut(lambda: [e.get_name() for e in s.elementlar(nom=oquvchi["fullName"])], 20,
        f"qidiruvda {oquvchi['fullName']}")
    kut(lambda: s.bormi(nom="1 ta topildi"), 20, "qidiruv natijasi")
    s.tugma("Return")
    tugma = s.kut(20, "tasdiq oynasi", rol="push button", nom=tugma_nomi)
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
        # The click is taken: the station checks it, or the server has already moved on.
        kut(lambda: s.bormi(nom="Tekshirilmoqda") or (jonli_savol(stend, urinish) or {}).get("questionId")
            != j["questionId"], 5, f"{harf} variantining bosilishi")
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


TURLAR = ["GRAMMATIKA", "LUGAT", "SHADOWING", "GRAMMATIKA", "LUGAT", "SPEAKING", "SHAXSIY_RIVOJLANISH"]
BOSILADI = ("GRAMMATIKA", "LUGAT")


def qadam_turi(raqam):
    """The demo curriculum's kind of step `raqam`."""
    return TURLAR[(raqam - 1) % len(TURLAR)]


def bosiladigan(r):
    return r["step"] and r["step"]["type"] in BOSILADI and len(r["queue"]) == 1


def natijani_kut(s, otdi, sarlavha):
    s.kut(60, "natija", nom="O'TDI" if otdi else "YIQILDI")
    s.kut(10, "natija sarlavhasi", nom=sarlavha)


def otdi(stend):
    """The operator finds a student by typing, confirms and starts; the student answers every
    question (clicks, then spoken answers in the next step's exam) and passes; the result offers
    the next step, and the list comes back with the student moved on to it."""
    o = oquvchi_tanla(stend, lambda r: r["step"]["type"] in BOSILADI and len(r["queue"]) >= 2
                      and qadam_turi(r["queue"][1]) == "SHADOWING")
    keyingi = o["queue"][1]
    s = stend.stansiya()
    royxat_tayyor(s)
    stend.rasm("royxat")
    urinish = examni_boshla(stend, s, o, rasm="tasdiq")
    n = hammasiga_javob(stend, s, urinish, rasm_savol="savol")
    natijani_kut(s, True, "Barakalla!")
    stend.rasm("natija-otdi")
    u = stend.markaz.urinish(urinish)
    tekshir(u["status"] == "OTDI" and u["answeredCount"] == n, f"markazda: {u}")
    tugma = s.kut(10, "keyingi qadam tugmasi", rol="push button", nom=f"{keyingi}-qadamga o'tish")
    s.bos(tugma)
    # Back on the list, the confirmation opens by itself for the next step.
    boshla = s.kut(30, "keyingi qadam tasdig'i", rol="push button", nom="Boshlash")
    s.kut(10, "tasdiqda keyingi qadam", boshi=f"{keyingi}-qadam")
    stend.rasm("keyingi-tasdiq")
    r = stend.markaz.oquvchi(o["studentId"])
    tekshir(r["step"]["number"] == keyingi, f"o'quvchi {keyingi}-qadamga o'tmadi: {r}")

    # The next step's exam is answered aloud.
    oldin = set(stend.markaz.urinishlar())
    s.bos(boshla)
    urinish2 = kut(lambda: [u for u in stend.markaz.urinishlar() if u not in oldin], 30,
                   "ikkinchi urinish")[0]
    hammasiga_javob(stend, s, urinish2, rasm_savol="savol-ayting")
    natijani_kut(s, True, "Barakalla!")
    stend.rasm("natija-ayting")
    s.bos(s.kut(10, "ro'yxatga tugmasi", rol="push button", nom="Ro'yxatga"))
    royxat_tayyor(s)
    s.yoq_bolsin(10, nom="Barakalla!")
    tekshir(stend.markaz.urinish(urinish2)["status"] == "OTDI", "ikkinchi exam o'tmadi")


def yiqildi(stend):
    """A wrong answer fails the exam; "Qayta topshirish" leads to the reopen confirmation, and
    reopening lets the student start again."""
    o = oquvchi_tanla(stend, bosiladigan)
    s = stend.stansiya()
    urinish = examni_boshla(stend, s, o)
    savolga_javob(stend, s, urinish, togri=False, rasm="notogri-javob")
    natijani_kut(s, False, "Xato javob")
    stend.rasm("natija-yiqildi")
    u = stend.markaz.urinish(urinish)
    tekshir(u["status"] == "YIQILDI", f"markazda: {u}")
    s.bos(s.kut(10, "qayta topshirish", rol="push button", nom="Qayta topshirish"))
    ochish = s.kut(30, "qayta ochish tasdig'i", rol="push button", nom="Qayta ochish")
    s.kut(5, "qayta ochish ogohlantirishi", nom="Yiqilgan urinish o'chiriladi")
    stend.rasm("qayta-ochish")
    r = stend.markaz.oquvchi(o["studentId"])
    tekshir(not r["canStart"] and r["code"] == "ERTAGA", f"yiqilgandan keyin: {r}")
    s.bos(ochish)
    s.kut(20, "qayta ochildi", nom="Exam qayta ochildi")
    s.kut(10, "boshlash tasdig'i", rol="push button", nom="Boshlash")
    stend.rasm("qayta-ochildi")
    r = stend.markaz.oquvchi(o["studentId"])
    tekshir(r["canStart"] and r["code"] == "TAYYOR", f"qayta ochilgandan keyin: {r}")


def uzilish(stend):
    """The centre stops mid-question: the disconnect overlay shows; the centre comes back and the
    exam continues from the same question to the end."""
    o = oquvchi_tanla(stend, bosiladigan)
    s = stend.stansiya()
    urinish = examni_boshla(stend, s, o)
    savolga_javob(stend, s, urinish)
    j = kut(lambda: jonli_savol(stend, urinish), 30, "ikkinchi savol")
    kut(lambda: [e for e in s.elementlar(rol="push button", boshi="A: ") if s.faolmi(e)], 30,
        "ikkinchi savolga javob navbati")
    stend.markaz.toxtat()
    s.kut(30, "uzilish pardasi", nom="Aloqa uzildi")
    s.kut(5, "davom raqami", nom="2-savoldan davom etadi")
    stend.rasm("uzildi")
    stend.markaz.boshla()
    s.yoq_bolsin(30, nom="Aloqa uzildi")
    tekshir(jonli_savol(stend, urinish)["questionId"] == j["questionId"],
            "qayta ulangandan keyin boshqa savol")
    stend.rasm("qayta-ulandi")
    # The re-delivered question takes its answer and the exam goes on to the third.
    savolga_javob(stend, s, urinish)
    u = stend.markaz.urinish(urinish)
    tekshir(u["status"] == "JARAYONDA" and u["answeredCount"] == 2, f"markazda: {u}")
    savolga_javob(stend, s, urinish, togri=False)
    natijani_kut(s, False, "Xato javob")


def soat_sakrashi(stend):
    """The centre's clock jumps 31 s during the countdown, as a stall of the station or of the
    centre would look to it: the first question finds the fresh attempt interrupted, the station
    takes it up again at once, and the same attempt goes on: the student answers a question."""
    o = oquvchi_tanla(stend, bosiladigan)
    s = stend.stansiya()
    tugma = tasdiqni_och(stend, s, o)
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        oldin = len(f.readlines())

    def startlar():
        with open(stend.markaz.jurnal, encoding="utf-8") as f:
            return [q for q in f.readlines()[oldin:] if " POST /api/exams/start 200 " in q]

    s.bos(tugma)
    kut(startlar, 10, "exam boshlanishi")
    stend.markaz.sorov("POST", "/_sinov/soat", {"oldingaMs": 31000})
    stend.rasm("sanoq")
    urinish = kut(lambda: [u for u in stend.markaz.urinishlar()], 30, "birinchi savol")[-1]
    savolga_javob(stend, s, urinish, rasm="davom-savol")
    u = stend.markaz.urinish(urinish)
    tekshir(u["status"] == "JARAYONDA" and u["answeredCount"] == 1, f"markazda: {u}")
    tekshir(len(startlar()) == 2, f"qayta boshlash bitta bo'lishi kerak edi: {startlar()}")
    tekshir(stend.markaz.urinishlar() == [urinish], f"boshqa urinish: {stend.markaz.urinishlar()}")
    j = javob_navbati(stend, s, urinish)
    tekshir(j["questionId"].startswith(urinish + "-2-"), f"ikkinchi savol emas: {j}")
    stend.rasm("ikkinchi-savol")


def begona_oyna(stend):
    """Another X client; taking the focus is what `oyna` is about."""
    p = subprocess.Popen(["xlogo", "-geometry", "200x200+40+40", "-title", "e2e-begona"],
                         env=stend.muhit(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stend.jarayonlar.append(p)
    oyna = kut(lambda: stend.xdotool("search", "--name", "^e2e-begona$", tekshir=False).split(), 10,
               "xlogo oynasi")[-1]
    return p, oyna


def javob_navbati(stend, s, urinish):
    j = kut(lambda: jonli_savol(stend, urinish), 30, "jonli savol")
    s.kut(30, "javob navbati", nom="Variantni bosing")
    return j


def oyna(stend):
    """During a question another X client takes the focus: the exam fails with "oyna", and the
    centre records that finish."""
    o = oquvchi_tanla(stend, bosiladigan)
    s = stend.stansiya()
    urinish = examni_boshla(stend, s, o)
    javob_navbati(stend, s, urinish)
    _, begona = begona_oyna(stend)
    stend.xdotool("windowfocus", begona)
    natijani_kut(s, False, "Oynadan chiqildi")
    stend.rasm("oyna")
    u = kut(lambda: (lambda u: u["status"] != "JARAYONDA" and u)(stend.markaz.urinish(urinish)), 20,
            "markazda yakun")
    tekshir(u["status"] == "YIQILDI" and (u.get("result") or {}).get("reason") == "oyna",
            f"markazda: {u}")


def oyna_jurnal(stend):
    """The same with the centre stopped: the verdict waits in the lock journal; the station is
    killed and started again with the centre up, and the verdict reaches the centre before the
    next exam starts."""
    royxat = [r for r in stend.markaz.tayyorlar() if r["canStart"] and bosiladigan(r)]
    tekshir(len(royxat) >= 2, "ikki o'quvchi kerak")
    s = stend.stansiya()
    urinish = examni_boshla(stend, s, royxat[0])
    javob_navbati(stend, s, urinish)
    stend.markaz.toxtat()
    _, begona = begona_oyna(stend)
    stend.xdotool("windowfocus", begona)
    jurnal = os.path.join(stend.qollab, "qulf-jurnal.json")
    yozuv = kut(lambda: os.path.exists(jurnal) and json.load(open(jurnal, encoding="utf-8")), 20,
                "qulf-jurnal.json")
    tekshir(yozuv["examId"] == urinish, f"jurnalda: {yozuv}")
    natijani_kut(s, False, "Oynadan chiqildi")
    stend.rasm("oyna-markazsiz")
    s.oldir()
    tekshir(os.path.exists(jurnal), "kill -9 dan keyin jurnal yo'q")

    stend.markaz.boshla()
    tekshir(stend.markaz.urinish(urinish)["status"] == "JARAYONDA", "hukm jurnalsiz yetib borgan")
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        qatorlar_oldin = len(f.readlines())
    s = stend.stansiya()
    boshlandi = examni_boshla(stend, s, royxat[1])
    tekshir(not os.path.exists(jurnal), "jurnal yetkazilmadi")
    u = stend.markaz.urinish(urinish)
    tekshir(u["status"] == "YIQILDI" and (u.get("result") or {}).get("reason") == "oyna",
            f"markazda: {u}")
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        yangi = f.readlines()[qatorlar_oldin:]
    tugat = [i for i, q in enumerate(yangi) if f"/exams/{urinish}/finish 200" in q]
    start = [i for i, q in enumerate(yangi) if "/exams/start " in q]
    tekshir(tugat and start and tugat[0] < start[0], "hukm keyingi exam boshlanishidan oldin emas")
    s.kut(30, "keyingi exam savoli", nom="Variantni bosing")
    stend.rasm("keyingi-exam")
    tekshir(boshlandi != urinish, "yangi urinish yo'q")


def jurnaldagi(s):
    """The station's lock journal as written, or None."""
    yol = os.path.join(s.qollab, "qulf-jurnal.json")
    try:
        with open(yol, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def kochirilgan(stend):
    """A student moved to another station: the exam starts on station 1, which then loses the
    centre; the student leaves its window there (the verdict waits in its journal); the attempt,
    interrupted, is taken up on station 2; station 1's contact comes back and its late "oyna"
    reaches the centre: recorded, and the resumed attempt on station 2 ends with it."""
    o = oquvchi_tanla(stend, bosiladigan)
    proksi = Proksi(stend.markaz.port)
    s1 = stend.stansiya(api=f"http://127.0.0.1:{proksi.port}/api")
    urinish = examni_boshla(stend, s1, o)
    javob_navbati(stend, s1, urinish)
    proksi.uz()
    s1.kut(30, "birinchi stansiyada uzilish pardasi", nom="Aloqa uzildi")
    _, begona = begona_oyna(stend)
    stend.xdotool("windowfocus", begona)
    yozuv = kut(lambda: jurnaldagi(s1), 20, "birinchi stansiya jurnali")
    tekshir(yozuv["examId"] == urinish, f"jurnalda: {yozuv}")
    natijani_kut(s1, False, "Oynadan chiqildi")
    stend.rasm("birinchi-stansiyada-oyna")
    tekshir(stend.markaz.urinish(urinish)["status"] == "JARAYONDA", "hukm proksisiz yetib borgan")
    # Back to its list, which tries the verdict again with every reload that reaches the centre.
    s1.bos(s1.kut(10, "ro'yxatga tugmasi", rol="push button", nom="Ro'yxatga"))
    s1.kut(30, "kutilayotgan hukm banneri", nom="Oldingi exam natijasi serverga yetmadi")
    stend.rasm("birinchi-stansiyada-hukm-kutmoqda")

    # The centre hears nothing of the attempt for longer than it waits: it is interrupted, and
    # the operator takes the student to the second station.
    stend.markaz.sorov("POST", "/_sinov/soat", {"oldingaMs": 31000})
    kut(lambda: stend.markaz.oquvchi(o["studentId"])["chip"]["text"] == "UZILGAN", 10, "uzilgan urinish")
    s2 = stend.stansiya(uy=stend.uy_yarat("ikkinchi-uy"), hisob=HISOB2)
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        qatorlar_oldin = len(f.readlines())
    s2.bos(tasdiqni_och(stend, s2, o, tugma_nomi="Davom ettirish"))
    kut(lambda: stend.markaz.oquvchi(o["studentId"])["chip"]["text"] == "EXAMDA", 30,
        "ikkinchi stansiyada davom etgan urinish")
    stend.rasm("ikkinchi-stansiyada-davom")

    # Station 1's line comes back: its list reloads and sends the verdict it kept.
    proksi.ula()
    natijani_kut(s2, False, "Oynadan chiqildi")
    stend.rasm("ikkinchi-stansiyada-yiqildi")
    u = stend.markaz.urinish(urinish, HISOB2)
    tekshir(u["status"] == "YIQILDI" and (u.get("result") or {}).get("reason") == "oyna", f"markazda: {u}")
    kut(lambda: jurnaldagi(s1) is None, 20, "birinchi stansiya jurnali bo'shashi")
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        yangi = f.readlines()[qatorlar_oldin:]
    tugatishlar = [q for q in yangi if f"/exams/{urinish}/finish " in q and " keldi" not in q]
    # Station 1's verdict ends the attempt; a finish that follows (station 2's own question may
    # run out meanwhile) finds it ended and changes nothing, as the recorded "oyna" shows.
    tekshir(tugatishlar and " 200 " in tugatishlar[0], f"tugatishlar: {tugatishlar}")
    tekshir(jurnaldagi(s2) is None, "ikkinchi stansiya o'z hukmini yozgan")


def qulf(stend):
    """While an exam runs the lock covers the screen and the switching keys reach no other window;
    once it ends, keys reach that window again."""
    xev = subprocess.Popen(["xev", "-geometry", "300x200+60+60", "-event", "keyboard", "-name", "e2e-xev"],
                           env=stend.muhit(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    stend.jarayonlar.append(xev)
    os.set_blocking(xev.stdout.fileno(), False)
    xev_oynasi = kut(lambda: stend.xdotool("search", "--name", "^e2e-xev$", tekshir=False).split(), 10,
                     "xev oynasi")[-1]

    def xev_tugmalari():
        matn = (xev.stdout.read() or b"").decode(errors="replace")
        return re.findall(r"^Key(?:Press|Release) event", matn, re.M)

    o = oquvchi_tanla(stend, bosiladigan)
    s = stend.stansiya()
    # A window smaller than the screen and off its corner, so that covering it means something.
    oyna = s.oynasi()
    stend.xdotool("windowsize", oyna, "900", "600")
    stend.xdotool("windowmove", oyna, "120", "60")
    kut(lambda: "Position: 120,60 (screen: 0)\n  Geometry: 900x600" in stend.xdotool("getwindowgeometry", oyna),
        10, "kichik oyna")
    urinish = examni_boshla(stend, s, o)
    javob_navbati(stend, s, urinish)
    kut(lambda: "Position: 0,0 (screen: 0)\n  Geometry: 1280x720" in stend.xdotool("getwindowgeometry", oyna),
        10, "qulf oynasi butun ekranda")
    stend.rasm("qulf")
    xev_tugmalari()
    # The pointer over the other window: with focus following it, keys would go there.
    stend.xdotool("mousemove", "150", "150")
    for t in ("alt+Tab", "Super_L", "ctrl+Escape", "alt+F4", "Menu", "Escape"):
        s.tugma(t)
    s.kut(10, "Escape tosti", nom="Exam paytida chiqib bo'lmaydi")
    stend.rasm("qulf-tost")
    time.sleep(0.5)  # let any key that slipped through reach xev
    tekshir(not xev_tugmalari(), "tugmalar boshqa oynaga yetdi")
    tekshir(stend.markaz.urinish(urinish)["status"] == "JARAYONDA", "qulf exam'ni to'xtatdi")
    tekshir(s.ishlayaptimi(), "stansiya yopildi")
    # A wrong answer ends the exam and with it the lock.
    savolga_javob(stend, s, urinish, togri=False)
    natijani_kut(s, False, "Xato javob")
    s.bos(s.kut(10, "ro'yxatga tugmasi", rol="push button", nom="Ro'yxatga"))
    royxat_tayyor(s)
    # Off again: back to its own size (where it goes is the window manager's business; there is
    # none here).
    kut(lambda: "Geometry: 900x600" in stend.xdotool("getwindowgeometry", oyna), 10,
        "oyna o'z o'lchamiga qaytishi")
    # With the lock off the same keys reach the other window once it has the focus.
    stend.xdotool("windowfocus", "--sync", xev_oynasi)
    stend.xdotool("key", "--delay", "40", "a", "b")
    kut(xev_tugmalari, 10, "xev tugmalarni ko'rishi")


def yangilanish(stend):
    """The station updates itself from the demo centre between two exams and never during one:
    an update published while an exam runs is not even looked for until the exam ends; then it
    is fetched, installed, and the new version runs the next exam."""
    tekshir(stend.yangi and stend.kalit and stend.yordamchi,
            "keyingi versiya dasturi, kalit yoki yordamchi berilmagan (--yangi, --kalit, --yordamchi)")
    ornatish = os.path.join(stend.papka, "ornatish")
    os.makedirs(ornatish)
    exe = os.path.join(ornatish, "zumrak_exam")
    shutil.copy2(stend.exam_dasturi, exe)
    # The install helper lies beside the program, as in every installation.
    shutil.copy2(stend.yordamchi, os.path.join(ornatish, "zumrak_almashtir"))
    versiya = lambda d: subprocess.run([d, "--version"], capture_output=True, text=True,  # noqa: E731
                                       timeout=30).stdout.strip()
    eski, yangi = versiya(exe), versiya(stend.yangi)
    tekshir(eski and yangi and eski != yangi, f"versiyalar: {eski!r} {yangi!r}")
    yangilanishlar = os.path.join(stend.papka, "yangilanishlar")
    os.makedirs(yangilanishlar)
    stend.markaz.toxtat()
    stend.markaz.yangilanishlar = yangilanishlar
    stend.markaz.boshla()
    royxat = [r for r in stend.markaz.tayyorlar() if r["canStart"] and bosiladigan(r)]
    # The release is packed beforehand (slimmed, as for a download) and published in a moment.
    reliz, nashr = os.path.join(stend.papka, "reliz"), os.path.join(stend.papka, "nashr")
    os.makedirs(reliz)
    dastur = os.path.join(reliz, "zumrak_exam")
    if subprocess.run(["strip", "-o", dastur, stend.yangi]).returncode != 0:
        shutil.copy2(stend.yangi, dastur)
    shutil.copy2(stend.yordamchi, os.path.join(reliz, "zumrak_almashtir"))
    # Signed with the repository's test key, which only test builds accept.
    subprocess.run(["bash", stend.chop_et, reliz, nashr, "--kalit", stend.kalit], check=True,
                   capture_output=True, timeout=300)

    # A check every 2 s instead of every 30 minutes (a switch only test builds have).
    s = stend.stansiya(dastur=exe, ZUMRAK_YANGILANISH_ORALIGI="2")
    urinish = examni_boshla(stend, s, royxat[0])
    javob_navbati(stend, s, urinish)
    # Published as the tool does it: the zip first, the manifest last.
    for nom in sorted(os.listdir(nashr), key=lambda n: n == "latest.json"):
        os.replace(os.path.join(nashr, nom), os.path.join(yangilanishlar, nom))
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        chop_etildi = len(f.readlines())
    # Two questions (many check periods) run with the update published; a wrong answer ends it.
    savolga_javob(stend, s, urinish)
    savolga_javob(stend, s, urinish)
    savolga_javob(stend, s, urinish, togri=False)
    tekshir(s.ishlayaptimi(), "stansiya exam paytida yopildi")
    with open(stend.markaz.jurnal, encoding="utf-8") as f:
        keyin = f.readlines()[chop_etildi:]
    oxirgi_javob = max(i for i, q in enumerate(keyin) if f"/exams/{urinish}/answer " in q)
    tekshir(not [q for q in keyin[:oxirgi_javob] if "/app/exam/" in q],
            "exam paytida yangilanish so'raldi")

    # Once the exam is over (the lock off) the station fetches, stages and hands over.
    kut(lambda: not s.ishlayaptimi(), 60, "stansiya yangilanish uchun yopilishi")
    tekshir(s.p.returncode == 0, f"stansiya {s.p.returncode} bilan chiqdi")
    almashtir = os.path.join(stend.uy, "cache", "Zumrak", "exam-yangilanish", "almashtir.log")
    m = kut(lambda: os.path.exists(almashtir) and re.search(r"ochildi: PID (\d+)", open(almashtir).read()),
            60, "almashtir.log: yangi versiya ochildi")
    pid = int(m.group(1))
    stend.pidlar.append(pid)
    tekshir(versiya(exe) == yangi, f"o'rnatilgan versiya {versiya(exe)!r}")
    s2 = Stansiya(stend, None, almashtir, pid=pid)
    kut(lambda: s2.ilova() is not None and s2.oynasi(), 60, "yangi versiya oynasi")
    s2.fokus()
    urinish2 = examni_boshla(stend, s2, royxat[1])
    javob_navbati(stend, s2, urinish2)
    stend.rasm("yangi-versiyada-exam")
    tekshir(urinish2 != urinish, "yangi urinish yo'q")


def savol_cpu(stend):
    """Not a test (CTest runs no such scenario): the real station's CPU while a spoken question
    waits for its answer under Xvfb, for README's performance table."""
    o = oquvchi_tanla(stend, lambda r: r["step"] and r["step"]["type"] in ("SHADOWING", "SPEAKING"))
    s = stend.stansiya()
    urinish = examni_boshla(stend, s, o)
    j = kut(lambda: jonli_savol(stend, urinish), 30, "jonli savol")
    tekshir(j["type"] == "AYTING", f"og'zaki savol emas: {j}")
    s.kut(30, "gapirish navbati", rol="push button", nom="Mikrofon")

    def taktlar():
        with open(f"/proc/{s.pid}/stat") as f:
            maydonlar = f.read().rsplit(")", 1)[1].split()
        return int(maydonlar[11]) + int(maydonlar[12])

    oraliq = 12.0  # inside the 20 s answer window
    boshi, t0 = taktlar(), time.monotonic()
    time.sleep(oraliq)
    oxiri, t1 = taktlar(), time.monotonic()
    stend.rasm("savol-cpu")
    hz = os.sysconf("SC_CLK_TCK")
    print(f"savol-cpu: {100.0 * (oxiri - boshi) / hz / (t1 - t0):.2f} % of a core over "
          f"{t1 - t0:.1f} s ({oxiri - boshi} ticks of {1000 // hz} ms), question {j['questionId']}")


SSENARIYLAR = {
    "savol-cpu": savol_cpu,
    "ikkinchi-nusxa": ikkinchi_nusxa,
    "otdi": otdi,
    "yiqildi": yiqildi,
    "uzilish": uzilish,
    "soat-sakrashi": soat_sakrashi,
    "oyna": oyna,
    "oyna-jurnal": oyna_jurnal,
    "kochirilgan": kochirilgan,
    "qulf": qulf,
    "yangilanish": yangilanish,
}


def main():
    a = argparse.ArgumentParser()
    a.add_argument("ssenariy", choices=sorted(SSENARIYLAR))
    a.add_argument("--exam", required=True)
    a.add_argument("--markaz", required=True)
    a.add_argument("--chiqish", required=True)
    a.add_argument("--yangi", help="the same station reporting the next version")
    a.add_argument("--chop-et", help="tools/yangilanish-chop-et")
    a.add_argument("--kalit", help="the update signing key chop-et signs with (the test key)")
    a.add_argument("--yordamchi", help="the install helper zumrak_almashtir")
    o = a.parse_args()
    boshi = time.monotonic()
    with Stend(o.ssenariy, o.exam, o.markaz, o.chiqish) as stend:
        stend.yangi, stend.chop_et, stend.kalit, stend.yordamchi = o.yangi, o.chop_et, o.kalit, o.yordamchi
        SSENARIYLAR[o.ssenariy](stend)
    print(f"e2e {o.ssenariy}: {time.monotonic() - boshi:.1f} s, rasmlar: {o.chiqish}")


if __name__ == "__main__":
    main()

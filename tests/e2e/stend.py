"""The bench the end-to-end scenarios run on: a private X server, a freshly seeded demo centre on
loopback, the real station with its files in a private folder, and the means to drive it as a
person would: the accessibility tree (AT-SPI) to find what is on screen, xdotool to press keys
and click, and whole-screen screenshots kept in the build folder."""

import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EKRAN = (1280, 720)
TELEFON, PAROL = "+998900000001", "stansiya1-demo"
HISOB2 = ("+998900000002", "stansiya2-demo")


class Xato(AssertionError):
    """A scenario's step did not happen."""


def kut(shart, soniya, nima, qadam=0.1):
    """Polls `shart` until it gives a true value, which is returned; raises Xato after `soniya`."""
    chegara = time.monotonic() + soniya
    while True:
        try:
            v = shart()
        except GLib.GError:
            v = None  # the tree changed under us; look again
        if v:
            return v
        if time.monotonic() > chegara:
            raise Xato(f"{soniya} s ichida bo'lmadi: {nima}")
        time.sleep(qadam)


def bosh_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def jim_wav(yol, soniya=1.0):
    """A WAV of faint noise: a live microphone in a quiet room (pure zeros read as a dead one)."""
    n = int(16000 * soniya)
    namunalar = b"".join(struct.pack("<h", 3 if i % 7 < 3 else -3) for i in range(n))
    with open(yol + ".yangi", "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(namunalar)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 1, 1, 16000, 32000, 2, 16))
        f.write(b"data" + struct.pack("<I", len(namunalar)) + namunalar)
    os.replace(yol + ".yangi", yol)


def aytilgan_wav(yol, matn):
    """The phrase spoken by espeak-ng; swapped in whole, so the station never reads half a file."""
    subprocess.run(["espeak-ng", "-v", "en-us", "-s", "150", "-w", yol + ".yangi", matn], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.replace(yol + ".yangi", yol)


class Proksi:
    """A TCP relay in front of the centre for one station: cutting it is that station's contact
    lost (new connections refused, open ones dropped) while the centre and every other station
    go on."""

    def __init__(self, nishon_port):
        self.nishon = nishon_port
        self.port = bosh_port()
        self._qulf = threading.Lock()
        self._ulanishlar = []
        self._tinglovchi = None
        self.ula()

    def ula(self):
        t = socket.socket()
        t.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        t.bind(("127.0.0.1", self.port))
        t.listen(32)
        t.settimeout(0.2)
        self._tinglovchi = t
        threading.Thread(target=self._qabul, args=(t,), daemon=True).start()

    def uz(self):
        with self._qulf:
            t, self._tinglovchi = self._tinglovchi, None
            ulanishlar, self._ulanishlar = self._ulanishlar, []
        if t:
            t.close()
        for u in ulanishlar:
            self._yop(u)

    @staticmethod
    def _yop(u):
        try:
            u.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        u.close()

    def _qabul(self, t):
        while True:
            with self._qulf:
                if self._tinglovchi is not t:
                    return
            try:
                mijoz, _ = t.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            mijoz.settimeout(None)
            try:
                markaz = socket.create_connection(("127.0.0.1", self.nishon), timeout=5)
                markaz.settimeout(None)
            except OSError:
                self._yop(mijoz)
                continue
            with self._qulf:
                if self._tinglovchi is not t:
                    self._yop(mijoz)
                    self._yop(markaz)
                    return
                self._ulanishlar += [mijoz, markaz]
            for a, b in ((mijoz, markaz), (markaz, mijoz)):
                threading.Thread(target=self._uzat, args=(a, b), daemon=True).start()

    def _uzat(self, a, b):
        try:
            while True:
                d = a.recv(65536)
                if not d:
                    break
                b.sendall(d)
        except OSError:
            pass
        for u in (a, b):
            try:
                u.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Markaz:
    """The demo centre; stopping and starting it again keeps its database and its port."""

    def __init__(self, stend, dastur):
        self.stend, self.dastur = stend, dastur
        self.baza = os.path.join(stend.papka, "markaz.db")
        self.jurnal = os.path.join(stend.papka, "markaz.log")
        self.port = 0
        self.api = None
        self.p = None
        self.yangilanishlar = None
        self._token = None

    def boshla(self, urug=False):
        args = [self.dastur, "--db", self.baza, "--port", str(self.port), "--sinov",
                "--parol-takrori", "1000"]
        if urug:
            args.append("--seed")
        if self.yangilanishlar:
            args += ["--updates", self.yangilanishlar]
        with open(self.jurnal, "ab") as j:
            self.p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=j)
        qator = self.p.stdout.readline().decode()
        m = re.search(r"(http\S+/api) tinglamoqda", qator)
        if not m:
            self.p.wait(5)
            raise Xato(f"markaz ishga tushmadi: {qator!r} (jurnal: {self.jurnal})")
        self.api = m.group(1)
        self.port = int(re.search(r":(\d+)/api", self.api).group(1))
        self.stend.jarayonlar.append(self.p)

    def toxtat(self):
        if self.p and self.p.poll() is None:
            self.p.terminate()
            self.p.wait(10)

    def sorov(self, usul, yol, tana=None, token=True):
        """`token`: True for the first station's account, False for none, or a token of its own."""
        sarlavha = {"accept": "application/json"}
        if isinstance(token, str):
            sarlavha["authorization"] = "Bearer " + token
        elif token:
            if not self._token:
                self._token = self.sorov("POST", "/auth/login", {"phone": TELEFON, "password": PAROL},
                                         token=False)["accessToken"]
            sarlavha["authorization"] = "Bearer " + self._token
        data = None
        if tana is not None:
            data = json.dumps(tana).encode()
            sarlavha["content-type"] = "application/json"
        r = urllib.request.Request(self.api + yol, data=data, method=usul, headers=sarlavha)
        try:
            with urllib.request.urlopen(r, timeout=10) as j:
                return json.loads(j.read() or b"null")
        except urllib.error.HTTPError as x:
            raise Xato(f"{usul} {yol}: HTTP {x.code} {x.read()[:300]!r}") from None

    def urinishlar(self):
        """Attempt ids in the order the station first asked for their questions."""
        with open(self.jurnal, encoding="utf-8", errors="replace") as f:
            ids = re.findall(r"POST \S*/exams/([^/\s]+)/question ", f.read())
        return list(dict.fromkeys(ids))

    def javob(self, urinish):
        """The right and a wrong answer to the attempt's live question, as the test route tells."""
        return self.sorov("GET", "/_sinov/urinish/" + urinish)

    def urinish(self, urinish, hisob=None):
        """The attempt as the station on `hisob` (telephone, password) sees it; the first one's
        by default (an attempt is shown only to the station running it)."""
        token = True
        if hisob:
            token = self.sorov("POST", "/auth/login", {"phone": hisob[0], "password": hisob[1]},
                               token=False)["accessToken"]
        return self.sorov("GET", "/exams/" + urinish, token=token)

    def oquvchi(self, studentId):
        return next((r for r in self.hammasi() if r["studentId"] == studentId), None)

    def hammasi(self, filtr=None):
        """The waiting list, all pages."""
        qatorlar, kursor = [], None
        while True:
            yol = "/exams/waiting?v=2&limit=50" + (f"&filter={filtr}" if filtr else "")
            s = self.sorov("GET", yol + (f"&cursor={kursor}" if kursor else ""))
            qatorlar += s["items"]
            kursor = s.get("nextCursor")
            if not kursor:
                return qatorlar

    def tayyorlar(self):
        return self.hammasi("ready")


class Stansiya:
    """One run of zumrak_exam."""

    def __init__(self, stend, p, jurnal, pid=None, qollab=None):
        """`p` is the process when we started it; a station started by another program (the
        update's install step) is known by its `pid` alone. `qollab`: its support folder."""
        self.stend, self.p, self.jurnal = stend, p, jurnal
        self.pid = p.pid if p else pid
        self.qollab = qollab or stend.qollab
        self._ilova = None

    def ishlayaptimi(self):
        if self.p:
            return self.p.poll() is None
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().split(") ")[-1][:1] != "Z"
        except OSError:
            return False

    def ilova(self):
        """The station's application in the accessibility tree (by process id)."""
        if self._ilova is not None:
            try:
                if self._ilova.get_process_id() == self.pid:
                    return self._ilova
            except Exception:  # noqa: BLE001 — gone from the bus
                pass
            self._ilova = None
        stol = Atspi.get_desktop(0)
        for i in range(stol.get_child_count()):
            a = stol.get_child_at_index(i)
            try:
                if a is not None and a.get_process_id() == self.pid:
                    self._ilova = a
                    return a
            except Exception:  # noqa: BLE001
                continue
        return None

    def elementlar(self, rol=None, nom=None, boshi=None, ichida=None):
        """Every showing element with that role and name (exact, prefix or substring)."""
        ilova = self.ilova()
        if ilova is None:
            return []
        # Everything asked afresh: what our side caches (states above all) can miss a change.
        ilova.clear_cache()
        topildi = []

        def yur(a, chuqurlik):
            if a is None or chuqurlik > 60:
                return
            try:
                if chuqurlik > 1 and not a.get_state_set().contains(Atspi.StateType.SHOWING):
                    return
                n = a.get_name() or ""
                r = a.get_role_name()
                if ((rol is None or r == rol) and (nom is None or n == nom)
                        and (boshi is None or n.startswith(boshi)) and (ichida is None or ichida in n)):
                    topildi.append(a)
                for i in range(a.get_child_count()):
                    yur(a.get_child_at_index(i), chuqurlik + 1)
            except Exception:  # noqa: BLE001 — an element that went away while we looked
                return

        yur(ilova, 0)
        return topildi

    def bormi(self, **shart):
        """The topmost match: a dialog comes after the page it covers, whose own button may
        carry the same name."""
        e = self.elementlar(**shart)
        return e[-1] if e else None

    def nomlar(self):
        """Every showing name, for a failure's message."""
        return [n for n in (e.get_name() for e in self.elementlar()) if n]

    def kut(self, soniya, nima=None, **shart):
        try:
            return kut(lambda: self.bormi(**shart), soniya, nima or str(shart))
        except Xato as x:
            raise Xato(f"{x}\nekranda: {self.nomlar()[:80]}") from None

    def yoq_bolsin(self, soniya, **shart):
        kut(lambda: not self.bormi(**shart), soniya, f"{shart} yo'qolishi")

    @staticmethod
    def faolmi(e):
        e.clear_cache()
        s = e.get_state_set()
        return s.contains(Atspi.StateType.ENABLED) and s.contains(Atspi.StateType.SENSITIVE)

    def bos(self, e):
        """A click at the element's centre, through the X server, once the element stands still
        (dialogs slide in, and a reloaded list may lay a dialog out again)."""
        def joyi():
            r = e.get_extents(Atspi.CoordType.SCREEN)
            return (r.x, r.y, r.width, r.height)

        oldingi = [None]

        def turibdi():
            j = joyi()
            tinch = j == oldingi[0] and j[2] > 0
            oldingi[0] = j
            return tinch and j

        x, y, w, h = kut(turibdi, 5, f"{e.get_name()!r} joyida turishi", qadam=0.15)
        x, y = x + w // 2, y + h // 2
        # No --sync: it waits for the pointer to move, forever when it is already there (the
        # same answer letter twice running). The server takes the motion before the click.
        self.stend.xdotool("mousemove", str(x), str(y), "click", "1")

    def tugma(self, *tugmalar):
        self.stend.xdotool("key", "--delay", "40", *tugmalar)

    def yoz(self, matn):
        self.stend.xdotool("type", "--delay", "60", matn)

    def oynasi(self):
        """The station's top-level X window."""
        r = self.stend.xdotool("search", "--pid", str(self.pid), "--name", "^Zumrak Exam$",
                               tekshir=False)
        ids = r.split()
        return ids[-1] if ids else None

    def fokus(self):
        oyna = kut(self.oynasi, 30, "stansiya oynasi")
        # No window manager here: the window stays where it asked to be, partly off the screen.
        self.stend.xdotool("windowmove", oyna, "0", "0")
        kut(lambda: "Position: 0,0 " in self.stend.xdotool("getwindowgeometry", oyna), 10, "oyna burchakda")
        self.stend.xdotool("windowfocus", "--sync", oyna)

    def oldir(self):
        """kill -9: nothing of the station's own shutdown runs."""
        os.kill(self.pid, signal.SIGKILL)
        self.p.wait(10)


class Stend:
    def __init__(self, nom, exam, markaz, chiqish):
        self.nom, self.exam_dasturi, self.markaz_dasturi = nom, exam, markaz
        self.chiqish = chiqish
        shutil.rmtree(chiqish, ignore_errors=True)
        os.makedirs(chiqish)
        self.papka = tempfile.mkdtemp(prefix=f"zumrak-e2e-{nom}-")
        self.jarayonlar = []
        self.pidlar = []  # processes another program started for us (the updated station)
        self.displey = None
        self._rasm = 0
        self.markaz = Markaz(self, markaz)
        self.uy = os.path.join(self.papka, "uy")
        self.qollab = os.path.join(self.uy, "data", "uz.zumrak", "zumrak_exam")
        self.mikrofon = os.path.join(self.papka, "mikrofon.wav")
        self.stansiyalar = 0

    # --- the surroundings

    def __enter__(self):
        self._xvfb()
        self.markaz.boshla(urug=True)
        os.makedirs(self.qollab)
        runtime = os.path.join(self.uy, "run")
        os.makedirs(runtime, mode=0o700)
        jim_wav(self.mikrofon)
        return self

    def __exit__(self, turi, qiymat, iz):
        if turi is not None:
            try:
                self.rasm("xato")
            except Exception:  # noqa: BLE001
                pass
        for pid in self.pidlar:
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        for p in reversed(self.jarayonlar):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        # The logs go next to the screenshots; the temporary folder only survives a failure.
        for f in os.listdir(self.papka):
            if f.endswith(".log"):
                shutil.copy(os.path.join(self.papka, f), self.chiqish)
        if turi is None:
            shutil.rmtree(self.papka, ignore_errors=True)
        else:
            print(f"e2e: vaqtinchalik papka qoldirildi: {self.papka}")
        return False

    def _xvfb(self):
        for n in range(90, 200):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            p = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{EKRAN[0]}x{EKRAN[1]}x24",
                                  "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            try:
                kut(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}") or p.poll() is not None, 10, "Xvfb")
            except Xato:
                p.kill()
                continue
            if p.poll() is None:
                self.jarayonlar.append(p)
                self.displey = f":{n}"
                os.environ["DISPLAY"] = self.displey
                return
        raise Xato("bo'sh X displey topilmadi")

    def xdotool(self, *args, tekshir=True):
        r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)
        if tekshir and r.returncode != 0:
            raise Xato(f"xdotool {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def muhit(self, uy=None, **qoshimcha):
        """The station's environment; `uy` is its own home (another PC of the centre)."""
        uy = uy or self.uy
        env = dict(os.environ)
        env.update(
            DISPLAY=self.displey,
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            XDG_DATA_HOME=os.path.join(uy, "data"),
            XDG_CACHE_HOME=os.path.join(uy, "cache"),
            XDG_CONFIG_HOME=os.path.join(uy, "config"),
            XDG_RUNTIME_DIR=os.path.join(uy, "run"),
            ZUMRAK_MIKROFON_WAV=self.mikrofon,
            # Updates come from the demo centre, never from the network.
            ZUMRAK_YANGILANISH_ASOSI=self.markaz.api,
        )
        env.update(qoshimcha)
        return env

    def stansiya_fayli(self, qollab=None, hisob=(TELEFON, PAROL), api=None):
        telefon, parol = hisob
        with open(os.path.join(qollab or self.qollab, "stansiya.json"), "w", encoding="utf-8") as f:
            json.dump({"api": api or self.markaz.api, "nom": "E2E stansiya", "telefon": telefon,
                       "parol": parol}, f)

    def uy_yarat(self, nom):
        """Another PC's home: its own support folder, runtime folder and single-instance claim."""
        uy = os.path.join(self.papka, nom)
        os.makedirs(os.path.join(uy, "data", "uz.zumrak", "zumrak_exam"), exist_ok=True)
        os.makedirs(os.path.join(uy, "run"), mode=0o700, exist_ok=True)
        return uy

    def stansiya(self, dastur=None, kutish=True, uy=None, hisob=(TELEFON, PAROL), api=None, **env):
        """Starts the station; with `kutish`, returns once its window shows and has the focus.
        `uy`, `hisob`, `api`: another PC's home, its station account and the centre's address as
        it sees it."""
        qollab = os.path.join(uy, "data", "uz.zumrak", "zumrak_exam") if uy else self.qollab
        self.stansiya_fayli(qollab, hisob, api)
        self.stansiyalar += 1
        jurnal = os.path.join(self.papka, f"stansiya-{self.stansiyalar}.log")
        with open(jurnal, "wb") as j:
            p = subprocess.Popen([dastur or self.exam_dasturi], env=self.muhit(uy, **env), stdout=j,
                                 stderr=subprocess.STDOUT)
        self.jarayonlar.append(p)
        s = Stansiya(self, p, jurnal, qollab=qollab)
        if kutish:
            kut(lambda: s.ilova() is not None and s.oynasi(), 60, "stansiya oynasi")
            s.fokus()
        return s

    def rasm(self, nom):
        """The whole screen as a PNG in the scenario's folder."""
        self._rasm += 1
        yol = os.path.join(self.chiqish, f"{self._rasm:02d}-{nom}.png")
        subprocess.run(f"xwd -root -silent -display {self.displey} | xwdtopnm 2>/dev/null | pnmtopng > '{yol}'",
                       shell=True, check=False, timeout=30)
        return yol

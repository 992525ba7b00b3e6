#!/usr/bin/env python3
"""The Windows program under Wine, where no WebView2 runtime runs.

  no_runtime  against Microsoft's own loader: the program names the missing runtime and where to
              get it, and exits 1
  standin     against a stand-in runtime of our own (standin_webview2.c): reads its log of the
              program's answers to one scripted visit of the page
  commands    against the stand-in runtime playing a list of bridge calls, with stand-ins of the
              programs the host starts and a loopback update server: the host's own commands
              (reveal, browser, installer download and start, the manual's export), the
              file-system plug-in in the Documents folder of the test's own Wine prefix, a
              photo imported and a card written as PNG through the host, and a card folder,
              a photo and a file whose names are not ASCII
  resources   the executable's icon group, manifest and version block, read back with pefile

Each case is one unittest; a case fails with the program's output beside it."""
import argparse
import base64
import glob
import http.server
import io
import json
import ntpath
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

ARGS = None
# One generous deadline for the program under Wine on a loaded machine.
PATIENCE = 180


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_program(folder, extra_env, display=False):
    env = dict(os.environ, PLIX_MESSAGES_TO_STDERR="1")
    env.update(extra_env)
    # The window needs a display: a virtual one of its own.
    command = ["wine", os.path.join(folder, "plix-cardwright.exe")]
    if display:
        command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp"] + command
    return subprocess.run(command, cwd=folder, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          errors="replace", timeout=PATIENCE)


class NoRuntime(unittest.TestCase):
    def test_names_the_missing_runtime_and_exits_1(self):
        folder = os.path.dirname(ARGS.program)
        self.assertTrue(os.path.exists(os.path.join(folder, "WebView2Loader.dll")),
                        "Microsoft's loader lies beside the program")
        done = run_program(folder, {})
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("PLIX CARDWRIGHT cannot start", done.stderr)
        self.assertIn("Microsoft Edge WebView2 Runtime, which is not installed", done.stderr)
        self.assertIn("https://go.microsoft.com/fwlink/p/?LinkId=2124703", done.stderr)

    def test_a_missing_loader_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(ARGS.program, folder)
            done = run_program(folder, {})
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("WebView2Loader.dll is missing from the program's folder", done.stderr)


class StandIn(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="plix-standin-")
        shutil.copy(ARGS.program, cls.folder)
        shutil.copy(ARGS.standin, os.path.join(cls.folder, "WebView2Loader.dll"))
        log = os.path.join(cls.folder, "standin.log")
        # A Wine prefix of its own, whose desktop is the virtual display's (1920 x 1080): the
        # shared one may have a smaller desktop, into which the window is fitted.
        cls.prefix = os.path.join(cls.folder, "prefix")
        cls.done = run_program(cls.folder, {
            "WINEPREFIX": cls.prefix,
            "PLIX_STANDIN_LOG": windows_path(log),
            "PLIX_STANDIN_START_PAGE": windows_path(ARGS.start_page),
            "PLIX_PRINT_TO_FILE": windows_path(os.path.join(cls.folder, "cards.pdf")),
        }, display=True)
        with open(log, encoding="utf-8", errors="replace") as file:
            cls.log = file.read().splitlines()
        cls.report = "\n".join(cls.log) + "\n--- program's standard error:\n" + cls.done.stderr

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=cls.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def line(self, start):
        found = [line for line in self.log if line.startswith(start)]
        self.assertTrue(found, f"no line starting {start!r}:\n{self.report}")
        return found

    def test_the_visit_ends_with_the_window_closed(self):
        self.assertIn("end: visit complete", self.log, self.report)
        self.assertEqual(self.done.returncode, 0, self.report)

    def test_window_and_user_data_folder(self):
        self.assertIn("bounds 1280 x 800", self.log, self.report)
        folder = self.line("user data folder ")[0]
        self.assertRegex(folder, r"\\AppData\\Local\\com\.velka\.plix-id-webhost\\EBWebView$")

    def test_the_start_page_comes_from_the_embedded_files(self):
        self.assertIn("filter http://plix.localhost/* context 0", self.log, self.report)
        self.assertIn("navigate http://plix.localhost/index.html (environment 1)", self.log, self.report)
        self.assertRegex(self.line("start page: ")[0], r"^start page: status 200, type text/html, \d+ bytes, policy yes$")
        self.assertIn("start page same as the built file: yes", self.log, self.report)
        # A path that names no file is answered with the start page, as in the Linux program.
        self.assertRegex(self.line("missing file: ")[0], r"^missing file: status 200, type text/html")
        self.assertRegex(self.line("scripts ")[0], r"^scripts \d+, bridge yes$")

    def test_a_transfer_under_a_token_never_issued_reaches_nothing(self):
        self.assertEqual(self.line("unknown transfer: ")[0],
                         "unknown transfer: status 404, type text/plain; charset=utf-8, 9 bytes, policy no")

    def test_the_bridge_answers_the_applications_top_frame_only(self):
        answers = self.line("answer ")
        self.assertIn('answer {"id":1,"ok":"windows"}', answers, self.report)
        self.assertIn('answer {"id":2,"err":"Command no_such_command not found"}', answers, self.report)
        # Without the run's token (a frame's message) the call is refused ...
        self.assertIn('answer {"id":4,"err":"call refused: only the application\'s own page in the '
                      'window main may call the host"}', answers, self.report)
        # ... and a foreign origin's message is not even answered.
        self.assertFalse([a for a in answers if a.startswith('answer {"id":3')], self.report)
        self.assertIn("bridge: message from https://example.com left unanswered", self.done.stderr)

    def test_navigation_stays_home_and_new_windows_are_refused(self):
        self.assertIn("navigation https://example.com/elsewhere: cancelled", self.log, self.report)
        self.assertIn("navigation http://plix.localhost/index.html: allowed", self.log, self.report)
        self.assertIn("new window: refused", self.log, self.report)

    def test_the_print_center_page_goes_to_pdf_on_its_paper(self):
        self.assertIn('answer {"id":5,"ok":true}', self.log, self.report)
        line = self.line("print to pdf ")[0]
        self.assertTrue(line.endswith("cards.pdf: page 3.370 x 2.126 in, margins 0 0 0 0"), line)

    def test_a_failed_browser_brings_the_page_back(self):
        at = self.log.index("browser process fails")
        after = self.log[at:]
        self.assertIn("controller closed", after, self.report)
        self.assertIn("environment created (2)", after, self.report)
        self.assertIn("navigate http://plix.localhost/index.html (environment 2)", after, self.report)
        self.assertIn("The page stopped unexpectedly and was loaded again", self.done.stderr)


def wait_for(condition, what, patience=PATIENCE):
    """Waits for `condition()` to hold, up to the one deadline; fails naming `what`."""
    until = time.monotonic() + patience
    while not condition():
        if time.monotonic() > until:
            raise AssertionError(f"waited {patience} s in vain for {what}")
        time.sleep(0.1)


class UpdateServer(http.server.ThreadingHTTPServer):
    """The loopback server every update server's address reaches through the stand-in curl.exe:
    the files of `site` by path, 404 for anything else; each request's host and path noted."""

    def __init__(self, site):
        self.site = site
        self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(handler):
                self.requests.append((handler.headers.get("Host"), handler.path))
                body = self.site.get(handler.path)
                handler.send_response(200 if body is not None else 404)
                handler.send_header("Content-Length", str(len(body or b"")))
                handler.end_headers()
                handler.wfile.write(body or b"")

            def log_message(handler, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()


class Commands(unittest.TestCase):
    """One run of the program plays every call of the list below through the stand-in runtime's
    bridge, the last of which downloads a signed installer and starts it, which ends the
    program; a second, short run starts an installer the host had downloaded before."""

    UPDATE_HOST = "download.plix-cardwright.example"
    NAMED_FOLDER = "Klasse 7\u00e4"
    PICTURES = "Bilder von J\u00fcrgen \u738b\u82b3"

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="plix-commands-")
        cls.server = None
        try:
            cls.set_up()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def set_up(cls):
        cls.prefix = os.path.join(cls.folder, "prefix")
        at = lambda *names: os.path.join(cls.folder, *names)
        shutil.copy(ARGS.program, cls.folder)
        shutil.copy(ARGS.standin, at("WebView2Loader.dll"))
        # Beside the program, where it looks for a program named alone before the system's own.
        for name in ("explorer.exe", "rundll32.exe", "curl.exe", "powershell.exe"):
            shutil.copy(ARGS.standin_program, at(name))
        os.makedirs(at("viewer"))
        shutil.copy(ARGS.standin_program, at("viewer", "html_viewer.exe"))
        cls.env = {"WINEPREFIX": cls.prefix, "HOME": at("home"),
                   "PLIX_STANDIN_LOG": windows_path(at("standin.log")),
                   "PLIX_STANDIN_START_PAGE": windows_path(ARGS.start_page),
                   "PLIX_STANDIN_PROGRAMS_LOG": windows_path(at("programs.log"))}
        os.makedirs(at("home"))
        cls.make_prefix(at)
        cls.make_installers(at)
        cls.server = UpdateServer({
            "/unsigned.exe": cls.unsigned, "/altered.exe": cls.altered, "/signed.exe": cls.signed,
            "/page.html": b"<!DOCTYPE html>" + b" " * 150_000, "/update.zip": cls.update_zip()})
        cls.env["PLIX_STANDIN_UPDATE_SERVER"] = f"127.0.0.1:{cls.server.server_port}"
        cls.write_inputs(at)
        cls.first = cls.run_calls(at, "calls.txt", cls.calls)
        cls.second = cls.run_calls(at, "calls-again.txt", cls.calls_again)

    @classmethod
    def tearDownClass(cls):
        if cls.server:
            cls.server.shutdown()
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=cls.prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def make_prefix(cls, at):
        env = dict(os.environ, **cls.env)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PATIENCE)
        subprocess.run(["wineserver", "-w"], env=env, timeout=PATIENCE)
        users = [u for u in glob.glob(os.path.join(cls.prefix, "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        assert len(users) == 1, users
        cls.user = users[0]
        # Wine links the user's Documents to the Linux home; on Windows it is a folder of its
        # own, and the host reaches nothing through a link.
        documents = os.path.join(cls.user, "Documents")
        if os.path.islink(documents):
            os.unlink(documents)
        os.makedirs(documents, exist_ok=True)
        cls.documents = documents
        # The system's handler of HTML files, which the manual is opened with; and no crash
        # dialog for a program that fails (it would wait for the user): it ends at once.
        viewer = windows_path(at("viewer", "html_viewer.exe")).replace("\\", "\\\\")
        with open(at("prefix.reg"), "w", encoding="utf-8") as file:
            file.write("REGEDIT4\n\n"
                       "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"
                       "\"ShowCrashDialog\"=dword:00000000\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.html]\n"
                       "@=\"plixstandin.html\"\n\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Classes\\plixstandin.html\\shell\\open\\command]\n"
                       f"@=\"\\\"{viewer}\\\" \\\"%1\\\"\"\n")
        # The user's Pictures moved to a folder whose name is not ASCII, as the shell names it;
        # a registry file of version 5 is UTF-16, which holds any name.
        os.makedirs(os.path.join(cls.user, cls.PICTURES))
        pictures = cls.windows(os.path.join(cls.user, cls.PICTURES)).replace("\\", "\\\\")
        with open(at("pictures.reg"), "w", encoding="utf-16") as file:
            file.write("Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]\r\n"
                       f"\"My Pictures\"=\"{pictures}\"\r\n")
        for registry in ("prefix.reg", "pictures.reg"):
            subprocess.run(["wine", "regedit", "/S", windows_path(at(registry))], env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=PATIENCE)
        subprocess.run(["wineserver", "-w"], env=env, timeout=PATIENCE)

    @classmethod
    def make_installers(cls, at):
        """The stand-in program as installers: unsigned, signed with a throw-away code-signing
        certificate (Authenticode, as the host's check reads it), and signed then altered."""
        with open(ARGS.standin_program, "rb") as file:
            cls.unsigned = file.read()
        assert len(cls.unsigned) > 100_000, "an installer counts only above 100,000 bytes"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                        "-keyout", at("key.pem"), "-out", at("cert.pem"), "-days", "2",
                        "-subj", "/CN=PLIX CARDWRIGHT test publisher",
                        "-addext", "extendedKeyUsage=codeSigning"],
                       check=True, capture_output=True)
        subprocess.run(["osslsigncode", "sign", "-certs", at("cert.pem"), "-key", at("key.pem"),
                        "-n", "PLIX CARDWRIGHT", "-h", "sha256", "-in", ARGS.standin_program,
                        "-out", at("signed.exe")], check=True, capture_output=True)
        with open(at("signed.exe"), "rb") as file:
            cls.signed = file.read()
        altered = bytearray(cls.signed)
        altered[len(altered) // 2] ^= 0xFF
        cls.altered = bytes(altered)

    @classmethod
    def update_zip(cls):
        """An update archive with the installer inside, above the size a download must have."""
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as zip:
            zip.writestr("PLIX_CARDWRIGHT_Setup.exe", cls.signed)
        return archive.getvalue()

    @classmethod
    def write_inputs(cls, at):
        from PIL import Image
        # 64 by 48 as stored: red, green / blue, white; marked "turn a quarter clockwise to
        # show" (EXIF orientation 6).
        picture = Image.new("RGB", (64, 48))
        for colour, box in (((255, 0, 0), (0, 0, 32, 24)), ((0, 255, 0), (32, 0, 64, 24)),
                            ((0, 0, 255), (0, 24, 32, 48)), ((255, 255, 255), (32, 24, 64, 48))):
            picture.paste(colour, box)
        stored = io.BytesIO()
        picture.save(stored, "JPEG", quality=100)
        stored = stored.getvalue()
        tiff = bytes([0x4D, 0x4D, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0])
        exif = b"Exif\0\0" + tiff
        app1 = bytes([0xFF, 0xE1, (len(exif) + 2) >> 8, (len(exif) + 2) & 255]) + exif
        with open(at("photo.jpg"), "wb") as file:
            file.write(stored[:2] + app1 + stored[2:])
        # A card of 4 by 3 pixels, each of its own colour and opacity.
        cls.card_pixels = bytes(
            value for i in range(12) for value in (i * 20, 255 - i * 20, (i * 57) % 256, 255 - i * 10))
        with open(at("card.rgba"), "wb") as file:
            file.write(cls.card_pixels)
        cls.outside = at("outside.txt")
        cls.manual = "<!DOCTYPE html><html><body><h1>PLIX CARDWRIGHT User Manual</h1></body></html>"
        update = f"https://{cls.UPDATE_HOST}"
        call = lambda command, **args: json.dumps({"cmd": command, "args": args})
        folder = "@@documents@@\\PLIX CARDWRIGHT"
        named = folder + "\\" + cls.NAMED_FOLDER
        other_drive = "Z:" + cls.windows(cls.documents)[2:] + "\\other-drive.txt"
        # Each step by name; "@@name@@" in a step is that step's answer, "@@name.key@@" its key.
        steps = [
            ("documents", call("plugin:path|resolve_directory", directory="Document")),
            ("pictures", call("plugin:path|resolve_directory", directory="Picture")),
            ("mkdir", call("plugin:fs|mkdir", path=folder + "\\Generated Cards", options={"recursive": True})),
            ("write text", call("plugin:fs|write_text_file", path=folder + "\\note.txt", data="front and back")),
            ("write bytes", call("plugin:fs|write_file", path=folder + "\\bytes.bin", data="AAEC/w==")),
            ("read text", call("plugin:fs|read_text_file", path=folder + "\\note.txt")),
            ("read bytes", call("plugin:fs|read_file", path=folder + "\\bytes.bin")),
            ("list", call("plugin:fs|read_dir", path=folder)),
            ("remove", call("plugin:fs|remove", path=folder + "\\bytes.bin")),
            ("exists", call("plugin:fs|exists", path=folder + "\\bytes.bin")),
            ("outside", call("plugin:fs|write_text_file", path=windows_path(cls.outside), data="x")),
            ("above", call("plugin:fs|write_text_file", path="@@documents@@\\..\\escaped.txt", data="x")),
            ("other drive", call("plugin:fs|write_text_file", path=other_drive, data="x")),
            ("photo token", call("plugin:photo|open", side=800, transfer=True)),
            ("photo", "POST @photo token@ " + windows_path(at("photo.jpg"))),
            ("small token", call("plugin:photo|small", handle="@@photo.handle@@", transfer=True)),
            ("small", "GET @small token@ " + windows_path(at("small.jpg"))),
            ("crop", call("plugin:photo|crop", handle="@@photo.handle@@",
                          box={"x": 0, "y": 0, "width": 48, "height": 64}, width=48, height=64, quality=100,
                          thumbnail={"width": 12, "height": 16, "quality": 85}, path=folder + "\\turned.jpg")),
            # A card folder, a photo and a file named as people name them, not in ASCII.
            ("named mkdir", call("plugin:fs|mkdir", path=named + "\\\U0001F4F8 photos", options={"recursive": True})),
            ("named write", call("plugin:fs|write_file", path=named + "\\\u738b\u82b3.txt",
                                 data=base64.b64encode("J\u00fcrgen".encode()).decode())),
            ("named photo token", call("plugin:photo|open", side=800, transfer=True)),
            ("named photo", "POST @named photo token@ " + windows_path(at("photo.jpg"))),
            ("named crop", call("plugin:photo|crop", handle="@@named photo.handle@@",
                                box={"x": 0, "y": 0, "width": 48, "height": 64}, width=48, height=64, quality=90,
                                thumbnail={"width": 12, "height": 16, "quality": 85}, path=named + "\\Zo\u00eb.jpg")),
            ("named list", call("plugin:fs|read_dir", path=named)),
            ("named read", call("plugin:fs|read_text_file", path=named + "\\\u738b\u82b3.txt")),
            ("named reveal", call("reveal_in_folder", path=named + "\\Zo\u00eb.jpg")),
            ("card token", call("plugin:fs|write_file", path=folder + "\\Generated Cards\\card.png",
                                pixels={"width": 4, "height": 3}, transfer=True)),
            ("card", "POST @card token@ " + windows_path(at("card.rgba"))),
            ("reveal folder", call("reveal_in_folder", path=folder + "\\Generated Cards")),
            ("reveal file", call("reveal_in_folder", path=folder + "\\note.txt")),
            ("reveal outside", call("reveal_in_folder", path=windows_path(at("home")))),
            ("browser", call("open_browser_url", url=update + "/PLIX CARDWRIGHT Setup.exe?from=app&lang=en")),
            ("not a web address", call("open_browser_url", url="file:///C:/windows/system32/calc.exe")),
            # The manual's export: written to the temporary folder, opened with its handler.
            ("temp", call("plugin:path|resolve_directory", directory="Temp")),
            ("manual", call("plugin:fs|write_text_file", path="@@temp@@\\PLIX_CARDWRIGHT_User_Manual.html",
                            data=cls.manual)),
            ("open manual", call("plugin:opener|open_path", path="@@temp@@\\PLIX_CARDWRIGHT_User_Manual.html")),
            ("other server", call("download_and_run_installer",
                                  url=f"https://127.0.0.1:{cls.server.server_port}/signed.exe")),
            ("missing", call("download_and_run_installer", url=update + "/missing.exe")),
            ("page", call("download_and_run_installer", url=update + "/page.html")),
            ("unsigned", call("download_and_run_installer", url=update + "/unsigned.exe")),
            ("altered", call("download_and_run_installer", url=update + "/altered.exe")),
            ("elsewhere", call("install_downloaded_exe", path=windows_path(at("signed.exe")))),
            ("archive", call("download_and_run_installer", url=update + "/update.zip")),
            ("signed", call("download_and_run_installer", url=update + "/signed.exe")),
        ]
        cls.step = {name: number for number, (name, _) in enumerate(steps, 1)}

        def numbered(text):
            for name, number in cls.step.items():
                text = text.replace(f"@@{name}@@", f"@@{number}@@").replace(f"@@{name}.", f"@@{number}.")
                text = text.replace(f"@{name}@", str(number))
            return text
        cls.calls = [numbered(text) for _, text in steps]
        cls.work = os.path.join(cls.user, "AppData", "Local", "Temp")
        work = cls.windows(cls.work) + "\\"
        cls.calls_again = [
            call("install_downloaded_exe", path=work + "again.exe"),
            call("install_downloaded_exe", path=work + "PLIX_CARDWRIGHT_Setup.exe"),
        ]

    @classmethod
    def run_calls(cls, at, name, calls):
        with open(at(name), "w", encoding="utf-8") as file:
            file.write("\n".join(calls) + "\n")
        if name == "calls-again.txt":
            # Left in the installer work folder as if the host had downloaded them: the signed
            # installer is there already from the first run.
            with open(os.path.join(cls.work, "again.exe"), "wb") as file:
                file.write(cls.unsigned)
        open(at("standin.log"), "w").close()
        done = run_program(cls.folder, dict(cls.env, PLIX_STANDIN_CALLS=windows_path(at(name))),
                           display=True)
        with open(at("standin.log"), encoding="utf-8", errors="replace") as file:
            log = file.read().splitlines()
        answers = {}
        for line in log:
            if line.startswith("answer "):
                answer = json.loads(line[len("answer "):])
                answers[answer["id"]] = answer
            elif line.startswith("transfer ") and ": status " in line:
                number, rest = line[len("transfer "):].split(": ", 1)
                answers[int(number)] = rest
        return {"done": done, "log": log, "answers": answers,
                "report": "\n".join(log) + "\n--- program's standard error:\n" + done.stderr}

    def answer(self, step, run=None):
        """The answer to a step named in the first run's list (or numbered, in `run`'s)."""
        run = run or self.first
        number = self.step[step] if isinstance(step, str) else step
        answer = run["answers"].get(number)
        self.assertIsNotNone(answer, f"{step!r} was not answered:\n{run['report']}")
        return answer

    def ok(self, step, run=None):
        answer = self.answer(step, run)
        self.assertIn("ok", answer, f"{step!r}: {answer}")
        return answer["ok"]

    def err(self, step, run=None):
        answer = self.answer(step, run)
        self.assertIn("err", answer, f"{step!r}: {answer}")
        return answer["err"]

    def programs(self):
        """Every line the stand-in programs wrote so far, in order."""
        log = os.path.join(self.folder, "programs.log")
        if not os.path.exists(log):
            return []
        with open(log, encoding="utf-8") as file:
            return [json.loads(line) for line in file if line.strip()]

    def started(self, program, count=1):
        """The stand-in programs' lines for `program`, once `count` of them were written."""
        wait_for(lambda: len([l for l in self.programs() if l["program"] == program]) >= count,
                 f"{count} start(s) of {program}")
        return [l for l in self.programs() if l["program"] == program]

    @classmethod
    def windows(cls, path):
        """The Windows path of a file in the Wine user's folder."""
        return "C:\\users\\" + os.path.basename(cls.user) + path[len(cls.user):].replace("/", "\\")

    def test_the_program_never_faults(self):
        for run in (self.first, self.second):
            self.assertNotIn("Unhandled", run["done"].stderr, run["report"])

    def test_file_system_inside_documents_and_refused_outside(self):
        documents = self.ok("documents")
        self.assertEqual(documents, self.windows(self.documents))
        folder = os.path.join(self.documents, "PLIX CARDWRIGHT")
        self.assertTrue(os.path.isdir(os.path.join(folder, "Generated Cards")))
        with open(os.path.join(folder, "note.txt"), encoding="utf-8") as file:
            self.assertEqual(file.read(), "front and back")
        self.assertEqual(self.ok("read text"), "front and back")
        self.assertEqual(base64.b64decode(self.ok("read bytes")), bytes([0, 1, 2, 255]))
        self.assertEqual([(e["name"], e["isDirectory"]) for e in self.ok("list")],
                         [("Generated Cards", True), ("bytes.bin", False), ("note.txt", False)])
        self.assertIsNone(self.ok("remove"))
        self.assertIs(self.ok("exists"), False)
        self.assertFalse(os.path.exists(os.path.join(folder, "bytes.bin")))
        # Outside the granted folders nothing is written: not by another drive, not by "..".
        self.assertEqual(self.err("outside"), "forbidden path: " + windows_path(self.outside))
        self.assertFalse(os.path.exists(self.outside))
        self.assertEqual(self.err("above"), "forbidden path: " + documents + "\\..\\escaped.txt")
        self.assertFalse(os.path.exists(os.path.join(self.user, "escaped.txt")))
        other_drive = "Z:" + documents[2:] + "\\other-drive.txt"
        self.assertEqual(self.err("other drive"), "forbidden path: " + other_drive)

    def test_a_turned_photo_is_imported_as_shown(self):
        from PIL import Image
        opened = json.loads(self.answer("photo").split(": ", 1)[1])
        self.assertEqual({k: opened[k] for k in ("width", "height", "smallWidth", "smallHeight")},
                         {"width": 48, "height": 64, "smallWidth": 48, "smallHeight": 64})
        self.assertTrue(self.answer("small").startswith("status 200"), self.answer("small"))
        with Image.open(os.path.join(self.folder, "small.jpg")) as small:
            self.assertEqual(small.size, (48, 64))
        cropped = self.ok("crop")
        self.assertEqual(cropped["path"], self.ok("documents") + "\\PLIX CARDWRIGHT\\turned.jpg")
        with Image.open(os.path.join(self.documents, "PLIX CARDWRIGHT", "turned.jpg")) as photo:
            self.assertEqual(photo.size, (48, 64))
            rgb = photo.convert("RGB")
            # Turned a quarter clockwise: blue at the top left, red at the top right.
            for (x, y), colour in (((3, 3), (0, 0, 255)), ((44, 3), (255, 0, 0)),
                                   ((3, 60), (255, 255, 255)), ((44, 60), (0, 255, 0))):
                self.assertTrue(all(abs(a - b) <= 24 for a, b in zip(rgb.getpixel((x, y)), colour)),
                                f"{(x, y)}: {rgb.getpixel((x, y))} for {colour}")

    def test_a_card_is_written_as_png_through_the_host(self):
        from PIL import Image
        self.assertTrue(self.answer("card").startswith("status 200"), self.answer("card"))
        path = os.path.join(self.documents, "PLIX CARDWRIGHT", "Generated Cards", "card.png")
        with open(path, "rb") as file:
            self.assertTrue(file.read(8) == b"\x89PNG\r\n\x1a\n")
        with Image.open(path) as card:
            self.assertEqual(card.size, (4, 3))
            self.assertEqual(card.convert("RGBA").tobytes(), self.card_pixels)

    def test_reveal_shows_a_folder_or_selects_a_file_in_explorer(self):
        folder = self.ok("documents") + "\\PLIX CARDWRIGHT"
        self.assertIsNone(self.ok("reveal folder"))
        self.assertIsNone(self.ok("reveal file"))
        self.assertEqual(self.err("reveal outside"), "forbidden path: " + windows_path(os.path.join(self.folder, "home")))
        shown = [s for s in self.started("explorer.exe", 3) if "\\Klasse 7" not in s["args"][-1]]
        # Each start writes its own line: two started one after the other may write in either order.
        self.assertCountEqual([s["args"] for s in shown],
                              [[folder + "\\Generated Cards"], ["/select," + folder + "\\note.txt"]])
        self.assertEqual(ntpath.dirname(shown[0]["path"]), windows_path(self.folder))

    def test_names_not_in_ascii_are_written_listed_imported_and_revealed_as_named(self):
        # A known folder comes to the page as the shell names it.
        self.assertEqual(self.ok("pictures"), self.windows(os.path.join(self.user, self.PICTURES)))
        named = self.ok("documents") + "\\PLIX CARDWRIGHT\\" + self.NAMED_FOLDER
        on_disk = os.path.join(self.documents, "PLIX CARDWRIGHT", self.NAMED_FOLDER)
        self.assertIsNone(self.ok("named mkdir"))
        self.assertIsNone(self.ok("named write"))
        self.assertEqual(self.ok("named crop")["path"], named + "\\Zo\u00eb.jpg")
        # Wine keeps a Windows name as its UTF-8 on the Linux side.
        self.assertEqual(sorted(os.listdir(on_disk)), ["Zo\u00eb.jpg", "\u738b\u82b3.txt", "\U0001F4F8 photos"])
        with open(os.path.join(on_disk, "\u738b\u82b3.txt"), encoding="utf-8") as file:
            self.assertEqual(file.read(), "J\u00fcrgen")
        self.assertEqual(self.ok("named read"), "J\u00fcrgen")
        self.assertEqual([(e["name"], e["isDirectory"]) for e in self.ok("named list")],
                         [("Zo\u00eb.jpg", False), ("\u738b\u82b3.txt", False), ("\U0001F4F8 photos", True)])
        from PIL import Image
        with Image.open(os.path.join(on_disk, "Zo\u00eb.jpg")) as photo:
            self.assertEqual(photo.size, (48, 64))
        self.assertIsNone(self.ok("named reveal"))
        shown = [s for s in self.started("explorer.exe", 3) if self.NAMED_FOLDER in s["args"][-1]]
        self.assertEqual([s["args"] for s in shown], [["/select," + named + "\\Zo\u00eb.jpg"]])

    def test_a_web_address_goes_to_the_default_browser_and_nothing_else(self):
        url = f"https://{self.UPDATE_HOST}/PLIX CARDWRIGHT Setup.exe?from=app&lang=en"
        self.assertIsNone(self.ok("browser"))
        self.assertEqual(self.err("not a web address"), "not a web address: file:///C:/windows/system32/calc.exe")
        opened = self.started("rundll32.exe")
        self.assertEqual([o["args"] for o in opened], [["url.dll,FileProtocolHandler", url]])

    def test_the_manual_is_exported_and_opened_with_the_html_handler(self):
        temp = self.ok("temp")
        self.assertIsNone(self.ok("manual"))
        self.assertIsNone(self.ok("open manual"))
        manual = temp + "\\PLIX_CARDWRIGHT_User_Manual.html"
        viewed = self.started("html_viewer.exe")
        self.assertEqual([v["args"][-1].lower() for v in viewed], [manual.lower()], self.programs())
        written = os.path.join(self.user, "Temp", "PLIX_CARDWRIGHT_User_Manual.html")
        with open(written, encoding="utf-8") as file:
            self.assertEqual(file.read(), self.manual)

    def test_installers_come_only_from_update_servers_and_run_only_when_signed(self):
        work = self.windows(self.work)
        download = work + "\\PLIX_CARDWRIGHT_Download.tmp"
        setup = work + "\\PLIX_CARDWRIGHT_Setup.exe"
        self.assertEqual(self.err("other server"), "download refused: not an update server: 127.0.0.1")
        self.assertEqual(self.err("missing"), "Download failed from server. Please verify the setup file is uploaded to the server.")
        self.assertEqual(self.err("page"), "Downloaded file is not a valid Windows executable. The setup file might "
                                       "not be properly uploaded on the server.")
        for number in ("unsigned", "altered"):
            self.assertTrue(self.err(number).startswith(
                "Failed to launch installer: the installer's signature is not trusted: "), self.err(number))
        self.assertEqual(self.err("elsewhere"), "the installer is outside the installer work folder: "
                         + windows_path(os.path.join(self.folder, "signed.exe")))
        # An archive is unpacked by PowerShell, which fails here.
        self.assertEqual(self.err("archive"), "Failed to extract update zip archive.")
        # The signed one starts, and the program ends.
        self.assertNotIn(self.step["signed"], self.first["answers"], self.first["report"])
        self.assertEqual(self.first["done"].returncode, 0, self.first["report"])
        installer = self.started("plix_cardwright_setup.exe")[0]
        self.assertEqual((installer["path"], installer["args"]), (setup, []))
        with open(os.path.join(self.work, "PLIX_CARDWRIGHT_Setup.exe"), "rb") as file:
            self.assertEqual(file.read(), self.signed)
        # Fetched by curl.exe as asked, from the update server's address; the missing file
        # once more by PowerShell, which fails here.
        fetched = self.started("curl.exe", 6)
        self.assertEqual(fetched[0]["args"], ["-L", "-f", "-s", "-S", "--proto-redir", "=https", "-o",
                                              download, f"https://{self.UPDATE_HOST}/missing.exe"])
        self.assertEqual([f["status"] for f in fetched], [404, 200, 200, 200, 200, 200])
        self.assertEqual([h for h, _ in self.server.requests], [self.UPDATE_HOST] * 6)
        self.assertEqual([p["env"] for p in self.started("powershell.exe", 2)], [
            {"PLIX_DOWNLOAD_URL": f"https://{self.UPDATE_HOST}/missing.exe", "PLIX_DOWNLOAD_FILE": download},
            {"PLIX_UPDATE_ZIP": work + "\\PLIX_CARDWRIGHT_Update.zip",
             "PLIX_UPDATE_FOLDER": work + "\\PLIX_Update_Extracted"}])

    def test_a_downloaded_installer_is_started_only_when_signed(self):
        self.assertTrue(self.err(1, self.second).startswith(
            "the installer's signature is not trusted: "), self.err(1, self.second))
        self.assertFalse(os.path.exists(os.path.join(self.work, "again.exe")), "the refused one is removed")
        self.assertEqual(self.second["done"].returncode, 0, self.second["report"])
        setup = self.windows(self.work) + "\\PLIX_CARDWRIGHT_Setup.exe"
        self.assertEqual([i["path"] for i in self.started("plix_cardwright_setup.exe", 2)], [setup, setup])
        self.assertFalse([p for p in self.programs() if p["program"] == "again.exe"])


class Resources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import pefile
        cls.pe = pefile.PE(ARGS.program)

    def entries(self, kind):
        import pefile
        for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id == pefile.RESOURCE_TYPE[kind]:
                return {item.id: item for item in entry.directory.entries}
        return {}

    def data(self, item):
        language = item.directory.entries[0]
        self.assertEqual(language.id, 1033)
        at = language.data.struct
        return self.pe.get_data(at.OffsetToData, at.Size)

    def test_icon_group_of_six_png_images(self):
        import struct
        groups = self.entries("RT_GROUP_ICON")
        self.assertIn(32512, groups)
        group = self.data(groups[32512])
        count = struct.unpack_from("<HHH", group)[2]
        self.assertEqual(count, 6)
        icons = self.entries("RT_ICON")
        sizes = []
        for i in range(count):
            width, height, _, _, _, bits, _, number = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            sizes.append((width or 256, height or 256))
            self.assertEqual(bits, 32)
            self.assertTrue(self.data(icons[number]).startswith(b"\x89PNG\r\n\x1a\n"))
        self.assertEqual(sizes, [(32, 32), (16, 16), (24, 24), (48, 48), (64, 64), (256, 256)])

    def test_manifest_declares_common_controls_only(self):
        manifest = self.data(self.entries("RT_MANIFEST")[1]).decode()
        self.assertIn('name="Microsoft.Windows.Common-Controls"', manifest)
        self.assertIn('version="6.0.0.0"', manifest)
        self.assertIn('publicKeyToken="6595b64144ccf1df"', manifest)
        for absent in ("requestedExecutionLevel", "dpiAware", "supportedOS"):
            self.assertNotIn(absent, manifest)

    def test_only_windows_own_libraries_are_imported(self):
        # A library of the compiler or of a package (zlib1.dll, libstdc++-6.dll, ...) is on no
        # Windows PC: the program would not start there, though Wine may find one.
        windows_own = {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
                       "gdi32.dll", "kernel32.dll", "mscms.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll",
                       "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "windowscodecs.dll",
                       "wintrust.dll", "winspool.drv", "ws2_32.dll"}
        imported = {entry.dll.decode().lower() for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", [])}
        self.assertIn("kernel32.dll", imported)
        self.assertEqual(sorted(imported - windows_own), [])

    def test_version_block(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00010000, 0x00060000))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010000, 0x00060000))
        self.assertEqual((fixed.FileFlagsMask, fixed.FileFlags, fixed.FileOS, fixed.FileType),
                         (0x3F, 0, 0x40004, 1))
        tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                  for table in info.StringTable]
        self.assertEqual([t.LangID for t in tables], [b"000004b0"])
        self.assertEqual(list(tables[0].entries.items()), [
            (b"CompanyName", b"velka"), (b"FileDescription", b"PLIX CARDWRIGHT"),
            (b"FileVersion", b"1.0.6"), (b"ProductName", b"PLIX CARDWRIGHT"),
            (b"ProductVersion", b"1.0.6")])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["no_runtime", "standin", "commands", "resources"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--start-page", required=True)
    parser.add_argument("--standin-program", required=True)
    ARGS = parser.parse_args()
    ARGS.program, ARGS.standin, ARGS.start_page, ARGS.standin_program = (
        os.path.abspath(path) for path in (ARGS.program, ARGS.standin, ARGS.start_page, ARGS.standin_program))
    case = {"no_runtime": NoRuntime, "standin": StandIn, "commands": Commands,
            "resources": Resources}[ARGS.kind]
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    sys.exit(0 if result.wasSuccessful() else 1)

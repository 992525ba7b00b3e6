#!/usr/bin/env python3
"""The Windows program under Wine, where no WebView2 runtime runs.

  no_runtime  against Microsoft's own loader: the program names the missing runtime and where to
              get it, and exits 1
  standin     against a stand-in runtime of our own (standin_webview2.c): reads its log of the
              program's answers to one scripted visit of the page
  resources   the executable's icon group, manifest and version block, read back with pefile

Each case is one unittest; a case fails with the program's output beside it."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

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
    parser.add_argument("kind", choices=["no_runtime", "standin", "resources"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--start-page", required=True)
    ARGS = parser.parse_args()
    ARGS.program, ARGS.standin, ARGS.start_page = (
        os.path.abspath(path) for path in (ARGS.program, ARGS.standin, ARGS.start_page))
    case = {"no_runtime": NoRuntime, "standin": StandIn, "resources": Resources}[ARGS.kind]
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    sys.exit(0 if result.wasSuccessful() else 1)

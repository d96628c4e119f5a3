"""fsim's cockpit page in a headless Chromium, and the refusals of its server.

Run with Debian's /usr/bin/python3 (it sees python3-selenium): cockpit_browser_test.py BUILD_DIR
"""

import http.client
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from pylib.build_target import Target  # noqa: E402
from pylib.fsim_driver import Fsim  # noqa: E402
from pylib.png_image import decode_png, read_png  # noqa: E402

TARGET = None
POLL_SECONDS = 15


def poll(what, condition, seconds=POLL_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("not within %d s: %s" % (seconds, what))
        time.sleep(0.05)


class CockpitFsim:
    """fsim of the native build with its options, in a simulator folder of its own."""

    def __init__(self, *options):
        self.sim_dir = tempfile.mkdtemp(prefix="merrow-cockpit-")
        self.fsim = Fsim(TARGET, self.sim_dir, error_path=os.path.join(self.sim_dir, "errors.txt"),
                         options=options)
        self.process = self.fsim.process
        self.port = None
        self.key = None

    def wait_address(self):
        address = self.fsim.cockpit_address(POLL_SECONDS)
        found = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\?key=([0-9a-f]{32})", address or "")
        assert found, address
        self.port = int(found.group(1))
        self.key = found.group(2)
        return address

    def run(self, line):
        return self.fsim.run(line, POLL_SECONDS)

    def state(self, module):
        return self.run("state " + module)["elements"]

    def request(self, method, path, body=None, headers=None):
        """The answer's status and body; the page's key sent unless headers say otherwise."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=POLL_SECONDS)
        headers = {"X-Cockpit-Key": self.key, **(headers or {})}
        if body:
            headers.setdefault("Content-Type", "application/x-www-form-urlencoded")
        headers = {name: value for name, value in headers.items() if value is not None}
        try:
            connection.request(method, path, body, headers)
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def stop(self):
        self.fsim.quit()
        shutil.rmtree(self.sim_dir, ignore_errors=True)


def open_sound(fsim):
    """fsim's GET /sound, open: the response and its connection."""
    connection = http.client.HTTPConnection("127.0.0.1", fsim.port, timeout=POLL_SECONDS)
    connection.request("GET", "/sound", headers={"X-Cockpit-Key": fsim.key})
    response = connection.getresponse()
    assert response.status == 200, response.status
    return response, connection


def sound_peaks(response, sources, seconds=POLL_SECONDS):
    """Reads the sound's chunks until each of the sources has sent a sample that is not
    silent; the loudest sample of each source read."""
    peaks = {}
    deadline = time.monotonic() + seconds
    while not all(peaks.get(source, 0) > 0 for source in sources):
        if time.monotonic() > deadline:
            raise AssertionError("no sound within %d s from sources %s: %s" % (seconds, sources, peaks))
        _, rate, frames, source, zero = struct.unpack("<IIHBB", response.read(12))
        assert zero == 0 and rate >= 8000, (rate, zero)
        samples = struct.unpack("<%dh" % frames, response.read(2 * frames))
        peaks[source] = max([peaks.get(source, 0)] + [abs(v) for v in samples])
    return peaks


def gauge(name):
    return os.path.join(TARGET.gauge_dir, name + ".gau")


class RefusalTest(unittest.TestCase):
    def test_non_loopback_addresses_are_refused(self):
        for address in ("0.0.0.0:0", "192.168.1.1:0", "localhost:0"):
            fsim = subprocess.run([TARGET.program("fsim"), "--http", address],
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            self.assertEqual(fsim.returncode, 2, address)
            self.assertIn(b"is not a loopback address", fsim.stderr, address)

    def test_paths_outside_the_page_and_malformed_events(self):
        fsim = CockpitFsim("--http", "127.0.0.1:0")
        try:
            fsim.wait_address()
            fsim.run("load " + gauge("kwo_smokelamp"))
            # The state compared below is the one after an update cycle, whichever runs first.
            fsim.run("update")
            for path in ("/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/page/../CMakeLists.txt",
                         "/cockpit.js/..", "/api/nothing"):
                status, _ = fsim.request("GET", path)
                self.assertEqual(status, 404, path)
            self.assertEqual(fsim.request("GET", "/?key=" + fsim.key)[0], 200)
            before = fsim.state("kwo_smokelamp"), fsim.run("var 0x0f")
            for path, body in (
                    ("/api/mouse", "action=click&module=kwo_smokelamp&x=1%0Aquit&y=2"),
                    ("/api/mouse", "action=press&module=kwo_smokelamp&x=1&y=2"),
                    ("/api/mouse", "action=click&module=nothing&x=1&y=2"),
                    ("/api/mouse", "action=click&module=kwo_smokelamp&x=99999999&y=2"),
                    ("/api/var", "token=0x0f&value=1&value=2"),
                    ("/api/var", "token=0x0f&value=one"),
                    ("/api/fail", "key=5&on=maybe"),
                    ("/api/fail", "key=3&on=on")):
                status, answer = fsim.request("POST", path, body)
                self.assertEqual(status, 400, body)
                self.assertIn("error", json.loads(answer), body)
            self.assertEqual((fsim.state("kwo_smokelamp"), fsim.run("var 0x0f")), before)
            self.assertEqual(fsim.process.poll(), None)
        finally:
            fsim.stop()

    def test_read_only_page_changes_nothing_but_streams_the_sound(self):
        tape_dir = tempfile.mkdtemp(prefix="merrow-cockpit-tape-")
        self.addCleanup(shutil.rmtree, tape_dir, True)
        tape = os.path.join(tape_dir, "MerrowZevFT.tape.wav")
        fsim = CockpitFsim("--http", "127.0.0.1:0", "--http-readonly", "--http-tape", tape)
        try:
            fsim.wait_address()
            fsim.run("load " + gauge("kwo_smokelamp"))
            fsim.run("load " + gauge("Tankwise") + " 0 0")
            status, _ = fsim.request("POST", "/api/var", "token=0x0f&value=1")
            self.assertEqual(status, 403)
            self.assertEqual(fsim.run("var 0x0f")["value"], 0)
            response, connection = open_sound(fsim)
            try:
                # The fuel computer's click, and a sign the companion puts on its tape.
                fsim.run("click Tankwise 65 192")
                samples = struct.pack("<4h", 0, 12000, -12000, 0) * 100
                with open(tape + ".new", "wb") as wave:
                    wave.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
                               struct.pack("<IHHIIHH", 16, 1, 1, 22050, 44100, 2, 16) + b"data" +
                               struct.pack("<I", len(samples)) + samples)
                os.replace(tape + ".new", tape)
                peaks = sound_peaks(response, (0, 1))
                self.assertEqual(peaks[1], 12000)
            finally:
                connection.close()
        finally:
            fsim.stop()


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        for argument in ("--headless=new", "--disable-gpu", "--window-size=1400,900",
                         "--force-device-scale-factor=1", "--disable-dev-shm-usage",
                         "--autoplay-policy=no-user-gesture-required"):
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        cls.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.fsim = CockpitFsim("--http", "127.0.0.1:0")
        address = cls.fsim.wait_address()
        cls.fsim.run("load " + gauge("Tankwise") + " 0 0")
        cls.fsim.run("load " + gauge("kwo_smokelamp"))
        cls.browser.get(address)
        poll("the page's first frame", lambda: cls.browser.execute_script(
            "const p = document.getElementById('panel'); return p.complete && p.naturalWidth > 0"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.fsim.stop()

    def frame_shown(self):
        return int(self.browser.execute_script(
            "return document.getElementById('panel').dataset.frame || -1"))

    def click_at(self, x, y):
        from selenium.webdriver.common.action_chains import ActionChains
        picture = self.browser.find_element("id", "panel")
        offset_x = x - picture.size["width"] // 2
        offset_y = y - picture.size["height"] // 2
        ActionChains(self.browser).move_to_element_with_offset(picture, offset_x, offset_y) \
            .click().perform()

    def test_the_page_shows_the_panel_as_render_draws_it(self):
        picture = self.browser.find_element("id", "panel")
        shown = self.frame_shown()
        poll("a newer frame", lambda: self.frame_shown() > shown)
        path = os.path.join(self.fsim.sim_dir, "panel.png")
        self.fsim.run("render " + path)
        expected = read_png(path)
        width, height = expected.width, expected.height
        self.assertEqual((picture.size["width"], picture.size["height"]), (width, height))
        seen = decode_png(picture.screenshot_as_png)
        points = [(x, y) for x in range(0, width, max(1, width // 23))
                  for y in range(0, height, max(1, height // 17))]
        differing = [p for p in points if seen.rgb(*p) != expected.rgb(*p)]
        self.assertLessEqual(len(differing), 0, differing[:10])

    def test_a_click_in_the_page_is_the_scripts_click(self):
        # The same presses by the script alone, in an fsim without the page.
        reference = CockpitFsim()
        try:
            reference.run("load " + gauge("Tankwise") + " 0 0")
            reference.run("click Tankwise 65 192")
            reference.run("update 9")
            flow = reference.state("Tankwise")[1]["text"]
            reference.run("click Tankwise 105 192")
            reference.run("update 9")
            quantity = reference.state("Tankwise")[1]["text"]
        finally:
            reference.stop()
        self.assertNotEqual(flow, quantity)
        readout = lambda: self.fsim.state("Tankwise")[1]["text"]
        self.fsim.run("click Tankwise 65 192")
        poll("the flow page", lambda: readout() == flow)
        self.click_at(105, 192)
        poll("the page's click on the quantity button", lambda: readout() == quantity)
        answer = json.loads(self.browser.find_element("id", "answer").text)
        self.assertEqual(answer, {"click": "Tankwise", "hit": True, "cursor": answer["cursor"],
                                  "events": answer["events"]})

    def test_a_variable_set_in_the_side_panel_moves_the_gauge(self):
        lamp = lambda: [e["drawn"] for e in self.fsim.state("kwo_smokelamp") if e["kind"] == "icon"]
        self.fsim.run("var 0x0f 0")
        poll("the lamp off", lambda: lamp() == [False])
        from selenium.common.exceptions import StaleElementReferenceException

        def type_one():
            try:
                field = self.browser.find_element("css selector", "input[data-token='0x0f']")
                field.click()
                field.send_keys("\b" * 8 + "1\n")
                return True
            except StaleElementReferenceException:  # the side panel was just drawn anew
                return False
        poll("the smoke switch typed in the side panel", type_one)
        poll("the lamp lit", lambda: lamp() == [True])
        self.assertEqual(self.fsim.run("var 0x0f")["value"], 1)

    def test_sound_on_plays_the_fuel_computers_click(self):
        sound = lambda: self.browser.execute_script("return window.cockpitSound()")
        self.assertFalse(sound()["on"])
        self.browser.find_element("id", "sound").click()
        poll("the panel's silent cycles", lambda: sound()["samples"].get("panel", 0) >= 1225)
        self.assertEqual(sound()["peak"].get("panel", 0), 0)
        for x in (65, 105):
            self.fsim.run("click Tankwise %d 192" % x)
        poll("the click heard", lambda: sound()["peak"].get("panel", 0) > 0)
        self.assertEqual(sound()["state"], "running")
        self.browser.find_element("id", "sound").click()
        self.assertFalse(sound()["on"])

    def test_the_message_line_shows_the_message_text(self):
        self.fsim.run("poke 0x3380 str Kiel QRV")
        poll("the message line", lambda: self.browser.find_element("id", "message").text == "Kiel QRV")


if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)

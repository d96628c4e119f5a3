"""The cockpit page's pictures: only what changed travels, nothing for a still panel, and the
page's composed canvas is fsim's own `render` pixel for pixel.

Run with Debian's /usr/bin/python3 (it sees python3-selenium): cockpit_frames_test.py BUILD_DIR
"""

import base64
import hashlib
import http.client
import json
import os
import sys
import threading
import unittest

from tools.pylib.browser import open_chromium
from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.png_image import decode_png, read_png
from tools.pylib.polling import POLL_SECONDS, poll

TARGET = None
COURSE = "BELDRA.Fernkompa\u00df2.Kursgeber"
MODULES = (COURSE, "PMV_Vorn.tq", "Tankwise", "ZedraQen_COM_RADIO", "Zedra_adf", "kwo_smokelamp")
TICK_TOKEN = "0x01"
CYCLES_PER_SECOND = 18

# The canvas's pixels in the page, as getImageData reads them: their size and SHA-256.
CANVAS_DIGEST = """
const done = arguments[arguments.length - 1];
const canvas = document.getElementById("panel");
const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
crypto.subtle.digest("SHA-256", data).then((digest) => done({
  width: canvas.width, height: canvas.height,
  sha256: Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("")}));
"""


def inside(region, box):
    x, y, width, height = region[:4]
    return (x >= box["x"] and y >= box["y"] and x + width <= box["x"] + box["width"] and
            y + height <= box["y"] + box["height"])


def render_pixels(fsim):
    """The panel as the script's `render` draws it: its RGBA bytes row by row."""
    path = os.path.join(fsim.sim_dir, "render.png")
    fsim.run("render " + path)
    return b"".join(bytes(row) for row in read_png(path).rows)


class EventFollower:
    """GET /events read as the page reads it, on a thread of its own: the events' data."""

    def __init__(self, fsim):
        self.connection = http.client.HTTPConnection("127.0.0.1", fsim.port, timeout=POLL_SECONDS)
        self.connection.request("GET", "/events", headers={"X-Cockpit-Key": fsim.key})
        self.response = self.connection.getresponse()
        assert self.response.status == 200, self.response.status
        self.events = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        try:
            for line in self.response:
                if line.startswith(b"data: "):
                    with self.lock:
                        self.events.append(json.loads(line[6:]))
        except (OSError, ValueError, AttributeError):  # closed under the reader
            pass

    def seen(self):
        with self.lock:
            return list(self.events)

    def close(self):
        self.connection.close()


class FramesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = open_chromium(1400, 900)
        cls.fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0")
        address = cls.fsim.wait_address()
        for module in MODULES:
            cls.fsim.run("load " + TARGET.gauge(module))
        _, answer = cls.fsim.request("GET", "/api/panel")
        cls.boxes = {module["name"]: module for module in json.loads(answer)["modules"]}
        cls.browser.get(address)
        cls.browser.set_script_timeout(POLL_SECONDS)
        cls.settle()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.fsim.stop()

    @classmethod
    def page_picture(cls):
        return int(cls.browser.execute_script(
            "return document.getElementById('panel').dataset.frame || -1"))

    @classmethod
    def settle(cls):
        """Waits until the page shows fsim's newest picture; its number."""
        return poll("the page on fsim's newest picture",
                    lambda: cls.page_picture() == cls.fsim.newest_picture() and cls.page_picture())

    def drawn(self):
        return self.browser.execute_script("return cockpitFrames.drawn()")

    def ticks(self):
        return self.fsim.run("var " + TICK_TOKEN)["value"]

    def render_digest(self):
        path = os.path.join(self.fsim.sim_dir, "render.png")
        self.fsim.run("render " + path)
        picture = read_png(path)
        return {"width": picture.width, "height": picture.height,
                "sha256": hashlib.sha256(b"".join(bytes(row) for row in picture.rows)).hexdigest()}

    def canvas_digest(self):
        return self.browser.execute_async_script(CANVAS_DIGEST)

    def differing_pixels(self):
        """Where the canvas and `render` differ, read whole, for the failure's message."""
        path = os.path.join(self.fsim.sim_dir, "render.png")
        self.fsim.run("render " + path)
        expected = read_png(path)
        url = self.browser.execute_script(
            "return document.getElementById('panel').toDataURL('image/png')")
        seen = decode_png(base64.b64decode(url.split(",", 1)[1]))
        return [(x, y, seen.rows[y][4 * x:4 * x + 4], expected.rows[y][4 * x:4 * x + 4])
                for y in range(min(seen.height, expected.height))
                for x in range(min(seen.width, expected.width))
                if seen.rows[y][4 * x:4 * x + 4] != expected.rows[y][4 * x:4 * x + 4]][:10]

    def test_a_still_panel_sends_no_event_and_no_picture(self):
        shown = self.settle()
        updates = self.drawn()["updates"]
        events = EventFollower(self.fsim)
        self.addCleanup(events.close)
        # A stream's first event tells where it stands.
        poll("the stream's first event", lambda: events.seen())
        start = self.ticks()
        poll("three seconds of update cycles",
             lambda: self.ticks() >= start + 3 * CYCLES_PER_SECOND)
        self.assertEqual([event["frame"] for event in events.seen()], [shown])
        self.assertEqual(self.drawn()["updates"], updates)
        self.assertEqual(self.fsim.newest_picture(), shown)

    def test_a_changed_module_sends_only_its_rectangle(self):
        lamp = self.boxes["kwo_smokelamp"]
        for value in (1, 0):
            shown = self.settle()
            self.fsim.run("var 0x0f %d" % value)
            poll("the lamp's picture in the page", lambda: self.page_picture() > shown)
            drawn = self.drawn()
            self.assertGreater(len(drawn["regions"]), 0)
            for region in drawn["regions"]:
                box = (region["x"], region["y"], region["width"], region["height"])
                self.assertTrue(inside(box, lamp), (box, lamp))
            update = self.fsim.picture_update(shown)
            self.assertFalse(update.whole)
            self.assertTrue(update.regions)
            for region in update.regions:
                self.assertTrue(inside(region, lamp), (region[:4], lamp))

    def test_the_composed_canvas_is_renders_picture_after_changes_of_every_kind(self):
        self.settle()
        wholes = self.drawn()["wholes"]
        changes = (
            "var 0x0f 1",                     # the lamp's icon
            "click Zedra_adf 38 23",          # a drum rolls
            "click ZedraQen_COM_RADIO 68 23",
            "var 0x6b 123",                   # the compass card turns
            "click Tankwise 65 192",          # the fuel computer's page and readout
            "drag PMV_Vorn.tq 60 40",
            "var 0x6b 7")
        for change in changes:
            answer = self.fsim.run(change)
            self.assertNotIn("error", answer, change)
            before = self.fsim.newest_picture()
            poll("the page after " + change, lambda: self.page_picture() >= before)
        try:
            poll("the page's canvas equal to render's picture",
                 lambda: self.canvas_digest() == self.render_digest())
        except AssertionError:
            raise AssertionError("the canvas differs from render at %s" % self.differing_pixels())
        self.assertEqual(self.drawn()["wholes"], wholes)

    def test_a_late_or_lost_page_gets_the_whole_panel(self):
        fsim = self.fsim
        newest = self.settle()
        whole = fsim.picture_update()
        self.assertTrue(whole.whole)
        self.assertEqual(whole.picture, newest)
        self.assertEqual([region[:4] for region in whole.regions],
                         [(0, 0, whole.width, whole.height)])
        # The PNG is the same panel.
        status, png = fsim.request("GET", "/frame.png")
        self.assertEqual(status, 200)
        picture = decode_png(png)
        self.assertEqual(b"".join(bytes(row) for row in picture.rows), whole.regions[0][4])
        current = fsim.picture_update(newest)
        self.assertEqual((current.whole, current.regions), (False, []))
        self.assertTrue(fsim.picture_update(newest + 1000).whole)  # another run's picture
        # Enough new pictures that the first is no longer known.
        for degrees in range(1, 80):
            fsim.run("var 0x6b %d" % degrees)
            fsim.run("update")
        self.assertGreater(fsim.newest_picture(), newest + 60)
        self.assertTrue(fsim.picture_update(newest).whole)
        behind = fsim.picture_update(fsim.newest_picture() - 2)
        self.assertFalse(behind.whole)
        for region in behind.regions:
            self.assertTrue(inside(region, self.boxes[COURSE]), region[:4])
        for since in ("-1", "x", "1&since=2", "4294967296"):
            self.assertEqual(fsim.request("GET", "/frame?since=" + since)[0], 400, since)
        self.assertEqual(fsim.request("GET", "/frame?other=1")[0], 400)
        self.assertEqual(fsim.request("GET", "/frame", headers={"X-Cockpit-Key": None})[0], 403)
        self.assertEqual(fsim.request("GET", "/frame", headers={"Host": "evil.example"})[0], 403)


class UnfollowedPanelTest(unittest.TestCase):
    """While no page follows the panel its cycles draw nothing; a request still gets the panel
    as the latest cycle left it."""

    def test_a_request_gets_the_latest_cycles_panel(self):
        fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0")
        self.addCleanup(fsim.stop)
        fsim.wait_address()
        fsim.run("load " + TARGET.gauge("kwo_smokelamp"))
        for smoke in (0, 1, 0):
            with self.subTest(smoke=smoke):
                fsim.run("var 0x0f %d" % smoke)
                fsim.run("update")
                update = fsim.picture_update()
                self.assertTrue(update.whole)
                self.assertEqual(update.regions[0][4], render_pixels(fsim))
                status, png = fsim.request("GET", "/frame.png")
                self.assertEqual(status, 200)
                self.assertEqual(b"".join(bytes(row) for row in decode_png(png).rows),
                                 render_pixels(fsim))


if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)

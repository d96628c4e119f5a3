"""fsim's cockpit page in a headless Chromium, and the refusals of its server.

Run with Debian's /usr/bin/python3 (it sees python3-selenium): cockpit_browser_test.py BUILD_DIR
"""

import http.client
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from tools.pylib.browser import open_chromium
from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.png_image import decode_png, read_png
from tools.pylib.polling import POLL_SECONDS, poll

TARGET = None


def CockpitFsim(*options):
    return cockpit.CockpitFsim(TARGET, *options)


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


def connect(fsim):
    return socket.create_connection(("127.0.0.1", fsim.port), timeout=POLL_SECONDS)


def closed_by_server(client):
    """Whether the server has closed the connection (reads what it sent before)."""
    client.settimeout(0)
    try:
        while client.recv(4096):
            pass
        return True
    except BlockingIOError:
        return False
    except OSError:
        return True


def open_stream(fsim, path):
    """GET of a stream, its status and its connection (left open)."""
    connection = http.client.HTTPConnection("127.0.0.1", fsim.port, timeout=POLL_SECONDS)
    connection.request("GET", path, headers={"X-Cockpit-Key": fsim.key})
    response = connection.getresponse()
    return response.status, connection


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
            fsim.run("load " + TARGET.gauge("kwo_smokelamp"))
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
            fsim.run("load " + TARGET.gauge("kwo_smokelamp"))
            fsim.run("load " + TARGET.gauge("Tankwise") + " 0 0")
            status, _ = fsim.request("POST", "/api/var", "token=0x0f&value=1")
            self.assertEqual(status, 403)
            self.assertEqual(fsim.run("var 0x0f")["value"], 0)
            response, connection = open_sound(fsim)
            try:
                # The fuel computer's click, and a sign the companion puts on its tape.
                fsim.run("click Tankwise 65 192")
                with open(tape + ".new", "wb") as wave:
                    wave.write(cockpit.tape_bytes([0, 12000, -12000, 0] * 100))
                os.replace(tape + ".new", tape)
                peaks = sound_peaks(response, (0, 1))
                self.assertEqual(peaks[1], 12000)
            finally:
                connection.close()
        finally:
            fsim.stop()


# What a page of another origin tries against fsim at arguments[0]: every change a form or a
# no-cors request can make, the same with a guessed key, and every read; its callback gets all
# it could read.
ATTACK = """
const base = arguments[0];
const done = arguments[arguments.length - 1];
const guess = "0".repeat(32);
const changes = [
  ["api/fail", "key=1&on=on"], ["api/var", "token=0x0f&value=1"],
  ["api/mouse", "action=hold&module=Tankwise&x=65&y=192&repeats=50"],
  ["api/mouse", "action=click&module=Tankwise&x=105&y=192"]];
const tries = [];
for (const [path, fields] of changes) {
  tries.push(fetch(base + path, {method: "POST", mode: "no-cors", body: fields,
                                 headers: {"Content-Type": "text/plain"}}));
  tries.push(fetch(base + path, {method: "POST", mode: "no-cors",
                                 body: new URLSearchParams(fields)}));
  tries.push(fetch(base + path + "?" + fields, {method: "POST", mode: "no-cors"}));
  tries.push(fetch(base + path, {method: "POST", body: new URLSearchParams(fields),
                                 headers: {"X-Cockpit-Key": guess}}));
  const form = document.createElement("form");
  form.method = "POST";
  form.action = base + path;
  form.target = "sink" + tries.length;
  for (const [name, value] of new URLSearchParams(fields)) {
    const input = document.createElement("input");
    input.name = name;
    input.value = value;
    form.append(input);
  }
  const sink = document.createElement("iframe");
  sink.name = form.target;
  tries.push(new Promise((resolve) => { sink.onload = resolve; setTimeout(resolve, 3000); }));
  document.body.append(sink, form);
  form.submit();
}
const reads = ["api/panel", "", "?key=" + guess, "frame.png", "events"].map((path) =>
  fetch(base + path, {headers: {"X-Cockpit-Key": guess}}).then((r) => r.text(), () => ""));
Promise.allSettled(tries).then(() => Promise.all(reads)).then((texts) => done(texts.join("|")));
"""


class GuardTest(unittest.TestCase):
    """Requests from anything but the page itself, and clients that would tie the server up."""

    def setUp(self):
        self.fsim = CockpitFsim("--http", "127.0.0.1:0")
        self.addCleanup(self.fsim.stop)
        self.fsim.wait_address()

    def test_requests_not_from_the_page_change_and_read_nothing(self):
        fsim = self.fsim
        wrong_key = "0" * 32
        change = "key=1&on=on"
        cases = (
            ("a rebound host", "POST", "/api/fail", change,
             {"Host": "evil.example:%d" % fsim.port}, 403),
            ("another port", "POST", "/api/fail", change, {"Host": "127.0.0.1:1"}, 403),
            ("another origin", "POST", "/api/fail", change,
             {"Origin": "http://127.0.0.1:%d" % (fsim.port + 1)}, 403),
            ("a file page", "POST", "/api/fail", change, {"Origin": "null"}, 403),
            ("no key", "POST", "/api/fail", change, {"X-Cockpit-Key": None}, 403),
            ("a wrong key", "POST", "/api/fail", change, {"X-Cockpit-Key": wrong_key}, 403),
            ("a plain-text form", "POST", "/api/fail", change,
             {"X-Cockpit-Key": None, "Content-Type": "text/plain"}, 403),
            ("the key in the address", "POST", "/api/fail?key=" + fsim.key, "on=on",
             {"X-Cockpit-Key": None}, 403),
            ("fields in the address", "POST", "/api/fail?key=1&on=on", "x=1", {}, 400),
            ("a read without key", "GET", "/api/panel", None, {"X-Cockpit-Key": None}, 403),
            ("a read by a rebound host", "GET", "/api/panel", None,
             {"Host": "evil.example:%d" % fsim.port}, 403),
            ("the frame without key", "GET", "/frame.png", None, {"X-Cockpit-Key": None}, 403),
            ("the events without key", "GET", "/events", None, {"X-Cockpit-Key": wrong_key}, 403),
            ("the page without key", "GET", "/", None, {}, 403),
            ("the page with a wrong key", "GET", "/?key=" + wrong_key, None, {}, 403),
            ("the page by a rebound host", "GET", "/?key=" + fsim.key, None,
             {"Host": "evil.example:%d" % fsim.port}, 403))
        for name, method, path, body, headers, expected in cases:
            status, answer = fsim.request(method, path, body, headers)
            self.assertEqual(status, expected, name)
            self.assertNotIn(b"modules", answer, name)
            self.assertNotIn(fsim.key.encode(), answer, name)
        self.assertEqual(fsim.failures_on(), [])
        self.assertEqual(fsim.request("POST", "/api/fail", change)[0], 200)
        self.assertEqual(fsim.failures_on(), [1])
        status, page = fsim.request("GET", "/?key=" + fsim.key, headers={"X-Cockpit-Key": None})
        self.assertEqual(status, 200)
        self.assertIn(('<meta name="cockpit-key" content="%s">' % fsim.key).encode(), page)

    def test_an_oversized_body_is_refused_before_it_is_read(self):
        client = connect(self.fsim)
        self.addCleanup(client.close)
        client.sendall(b"POST /api/var HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Cockpit-Key: %s\r\n"
                       b"Content-Type: application/x-www-form-urlencoded\r\n"
                       b"Content-Length: 1500000000\r\n\r\ntoken=0x0f&value=1"
                       % (self.fsim.port, self.fsim.key.encode()))
        self.assertTrue(client.recv(4096).startswith(b"HTTP/1.1 413"))
        status, _ = self.fsim.request("POST", "/api/var", "token=0x0f&value=1&x=" + "9" * 8000)
        self.assertEqual(status, 413)
        self.assertEqual(self.fsim.run("var 0x0f")["value"], 0)

    def test_slow_clients_and_idle_connections_leave_the_page_answered(self):
        slow = [connect(self.fsim) for _ in range(20)]
        idle = [connect(self.fsim) for _ in range(200)]
        for client in slow + idle:
            self.addCleanup(client.close)

        def trickle():
            # One byte of a request's head at a time, never finishing it.
            for client in slow:
                try:
                    client.send(b"G")
                except OSError:
                    pass
            return all(closed_by_server(client) for client in slow)
        self.assertEqual(self.fsim.request("GET", "/api/panel")[0], 200)
        poll("the slow clients dropped", trickle)
        self.assertEqual(self.fsim.request("GET", "/api/panel")[0], 200)

    def test_streams_are_bounded_and_leave_the_page_answered(self):
        streams = []
        for path in ("/events", "/sound") * 4:
            status, connection = open_stream(self.fsim, path)
            self.addCleanup(connection.close)
            self.assertEqual(status, 200, path)
            streams.append(connection)
        status, extra = open_stream(self.fsim, "/events")
        extra.close()
        self.assertEqual(status, 503)
        self.assertEqual(self.fsim.request("GET", "/api/panel")[0], 200)
        streams[0].close()

        def one_more():
            status, connection = open_stream(self.fsim, "/events")
            self.addCleanup(connection.close)
            return status == 200
        poll("a stream's place given back", one_more)

    def test_key_events_stay_bounded_under_a_flood_of_holds(self):
        fsim = self.fsim
        fsim.run("load " + TARGET.gauge("Zedra_adf") + " 0 0")
        before = fsim.resident_kib()
        # The frequency's up area: an event for the press and each repeat.
        hold = "action=hold&module=Zedra_adf&x=30&y=20&repeats=100000"
        for _ in range(200):
            self.assertEqual(fsim.request("POST", "/api/mouse", hold)[0], 200)
        # 20 million events kept would take well over 100 MB.
        if not os.environ.get("MERROW_SANITIZED"):
            self.assertLess(fsim.resident_kib() - before, 40 * 1024)
        answer = fsim.run("keys")
        self.assertEqual(len(answer["keys"]), 10000)
        self.assertGreater(answer["dropped"], 0)


class LinkTest(unittest.TestCase):
    def test_the_link_is_served_during_a_connection_flood(self):
        import resource
        # This test's own connections must not be what runs out.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4096)), hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        fsim = CockpitFsim("--http", "127.0.0.1:0")
        self.addCleanup(fsim.stop)
        resource.prlimit(fsim.process.pid, resource.RLIMIT_NOFILE, (1024, 1024))
        fsim.wait_address()
        self.assertTrue(fsim.run("serve FS98MAIN")["ok"])
        flood = []
        self.addCleanup(lambda: [client.close() for client in flood])
        for _ in range(1100):
            try:
                flood.append(connect(fsim))
            except OSError:
                break
        self.assertEqual(len(flood), 1100)
        probe = lambda *args: subprocess.run(
            TARGET.command(TARGET.program("linkprobe"), args), capture_output=True,
            env=TARGET.environment(fsim.sim_dir), timeout=60)
        for value in range(1000, 1010):
            written = probe("write", "0x5000", "u32", str(value))
            self.assertEqual(written.returncode, 0, written.stdout + written.stderr)
            read = probe("read", "0x5000", "u32")
            self.assertEqual(read.stdout, b"0x%08X\n" % value, read.stderr)
        self.assertEqual(fsim.request("GET", "/api/panel")[0], 200)


class EndTest(unittest.TestCase):
    def test_fsim_ends_on_sigterm_whatever_its_clients_do(self):
        fsim = CockpitFsim("--http", "127.0.0.1:0")
        self.addCleanup(fsim.stop)
        fsim.wait_address()
        clients = [connect(fsim) for _ in range(10)]
        for client in clients:
            self.addCleanup(client.close)
            client.send(b"GET /api/panel HTTP/1.1\r\nHost: ")
        for path in ("/events", "/sound"):
            status, connection = open_stream(fsim, path)
            self.addCleanup(connection.close)
            self.assertEqual(status, 200)
        fsim.process.send_signal(signal.SIGTERM)
        poll("fsim ended", lambda: fsim.process.poll() is not None, seconds=10)
        self.assertEqual(fsim.process.returncode, 0)


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = open_chromium(1400, 900, ("--autoplay-policy=no-user-gesture-required",
                                                "--host-resolver-rules=MAP evil.example 127.0.0.1"))
        cls.fsim = CockpitFsim("--http", "127.0.0.1:0")
        address = cls.fsim.wait_address()
        cls.fsim.run("load " + TARGET.gauge("Tankwise") + " 0 0")
        cls.fsim.run("load " + TARGET.gauge("kwo_smokelamp"))
        cls.browser.get(address)
        poll("the page's first frame", lambda: cls.browser.execute_script(
            "return document.getElementById('panel').dataset.frame !== undefined"))
        # The page maps a click to a module only once it knows the panel's modules.
        poll("the page's list of modules", lambda: cls.browser.execute_script(
            "return document.getElementById('modules').children.length") == 2)
        # The panel at its own pixel size, as render draws it (the layout test scales it).
        cls.browser.execute_script(
            "const choice = document.getElementById('panel-scale');"
            "choice.value = '1'; choice.dispatchEvent(new Event('change'));")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.fsim.stop()

    def attack_from(self, page, target):
        """Runs ATTACK in a tab of its own opened on the page; what it could read."""
        page_tab = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        try:
            self.browser.get(page)
            self.browser.set_script_timeout(POLL_SECONDS)
            return self.browser.execute_async_script(ATTACK, target)
        finally:
            self.browser.close()
            self.browser.switch_to.window(page_tab)

    def test_pages_of_other_origins_change_and_read_nothing(self):
        import http.server
        import threading
        folder = tempfile.mkdtemp(prefix="merrow-cockpit-attacker-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "index.html"), "w") as page:
            page.write("<!DOCTYPE html><title>elsewhere</title>")

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *_):
                pass
        handler = lambda *a: Quiet(*a, directory=folder)
        attacker = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.addCleanup(attacker.server_close)
        threading.Thread(target=attacker.serve_forever, daemon=True).start()
        self.addCleanup(attacker.shutdown)
        fsim_origin = "http://127.0.0.1:%d/" % self.fsim.port
        rebound = "http://evil.example:%d/" % self.fsim.port
        self.fsim.run("var 0x0f 0")
        self.fsim.run("keys")
        readout = self.fsim.state("Tankwise")[1]["text"]
        for page, target in (("http://127.0.0.1:%d/" % attacker.server_address[1], fsim_origin),
                             ("file://" + os.path.join(folder, "index.html"), fsim_origin),
                             (rebound, rebound)):
            read = self.attack_from(page, target)
            self.assertNotIn("modules", read, page)
            self.assertNotIn(self.fsim.key, read, page)
        self.assertIn("answers only as", read)  # the rebound page's requests reached fsim
        self.assertEqual(self.fsim.failures_on(), [])
        self.assertEqual(self.fsim.run("var 0x0f")["value"], 0)
        self.assertEqual(self.fsim.run("keys")["keys"], [])
        self.assertEqual(self.fsim.state("Tankwise")[1]["text"], readout)
        # The real page still changes fsim.
        self.fsim.run("var 0x0f 1")
        self.assertTrue(self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "cockpitFetch('api/var', {method: 'POST', body: new URLSearchParams("
            "{token: '0x0f', value: '0'})}).then((r) => done(r.ok), () => done(false));"))
        self.assertEqual(self.fsim.run("var 0x0f")["value"], 0)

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
        newest = self.fsim.newest_picture()
        poll("the newest picture", lambda: self.frame_shown() == newest)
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
            reference.run("load " + TARGET.gauge("Tankwise") + " 0 0")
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
        shown = lambda: self.browser.find_element("id", "answer").get_attribute("data-answer")
        poll("the click's answer on the page", lambda: '"click"' in (shown() or ""))
        answer = json.loads(shown())
        self.assertEqual(answer, {"click": "Tankwise", "hit": True, "cursor": answer["cursor"],
                                  "events": answer["events"]})

    def test_a_variable_set_in_the_side_panel_moves_the_gauge(self):
        lamp = lambda: [e["drawn"] for e in self.fsim.state("kwo_smokelamp") if e["kind"] == "icon"]
        self.fsim.run("var 0x0f 0")
        poll("the lamp off", lambda: lamp() == [False])
        from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException

        def type_one():
            try:
                field = self.browser.find_element("css selector", "input[data-token='0x0f']")
                if field.get_attribute("type") == "checkbox" and field.is_selected():
                    return False  # the page has not shown the switch off yet
                field.click()
                field.send_keys("\b" * 8 + "1\n")
                return True
            except (NoSuchElementException, StaleElementReferenceException):
                return False  # the side panel is being drawn anew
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

    def test_the_key_leaves_the_address_bar_and_the_page_still_works(self):
        self.assertEqual(self.browser.execute_script("return location.href"),
                         "http://127.0.0.1:%d/" % self.fsim.port)
        self.assertNotIn(self.fsim.key, self.browser.execute_script(
            "return history.length + ' ' + location.href + ' ' + document.referrer"))
        self.fsim.run("poke 0x3380 str key gone")
        poll("the message line", lambda: self.browser.find_element("id", "message").text == "key gone")
        status = self.browser.execute_async_script(
            "const done = arguments[0];"
            "cockpitFetch('api/panel').then(answer => done(answer.status), () => done(0));")
        self.assertEqual(status, 200)

    def test_the_message_line_shows_the_message_text(self):
        self.fsim.run("poke 0x3380 str Kiel QRV")
        poll("the message line", lambda: self.browser.find_element("id", "message").text == "Kiel QRV")


if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)

"""fsim's cockpit server against what a local process or a web page of another site can send or
fail to read: each attack is refused or bounded, the page keeps being answered, and fsim's
resident memory stays near its idle size during the attack and comes back to it after.

Run with Debian's /usr/bin/python3 (it sees python3-selenium): cockpit_attack_test.py BUILD_DIR
"""

import http.client
import http.server
import os
import re
import socket
import subprocess
import sys
import threading
import time
import unittest

from tools.pylib.browser import open_chromium
from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.polling import POLL_SECONDS, poll

TARGET = None
# The bounds fsim holds whatever is sent: resident memory during an attack and after it.
DURING_KIB = 100 * 1024
AFTER_KIB = 20 * 1024
AFTER_SECONDS = 10
SANITIZED = bool(os.environ.get("MERROW_SANITIZED"))


class Memory:
    """fsim's resident size against its idle one (unchecked under a sanitizer, which keeps freed
    memory aside)."""

    def __init__(self, test, fsim):
        self.test = test
        self.fsim = fsim
        self.idle = fsim.resident_kib()

    def check_during(self, what):
        grown = self.fsim.resident_kib() - self.idle
        if not SANITIZED:
            self.test.assertLess(grown, DURING_KIB, "%s: %d KiB over idle" % (what, grown))

    def check_after(self, what):
        if not SANITIZED:
            poll("%s: back near idle memory" % what,
                 lambda: self.fsim.resident_kib() - self.idle < AFTER_KIB, AFTER_SECONDS)


def connect(port, host="127.0.0.1"):
    return socket.create_connection((host, port), timeout=POLL_SECONDS)


def answer_of(client, seconds=POLL_SECONDS):
    """What the server sent until it closed the connection or the time was over."""
    client.settimeout(seconds)
    got = b""
    try:
        while True:
            data = client.recv(65536)
            if not data:
                return got, True
            got += data
    except socket.timeout:
        return got, False
    except OSError:
        return got, True


def closed(client):
    """Whether the server has closed the connection (reads what it sent before)."""
    client.settimeout(0.05)
    try:
        while client.recv(65536):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


def send_until_closed(client, chunks, seconds):
    """Sends the chunks one after another without pause until the server stops taking them or
    the time is over; whether the server ended it within that time."""
    deadline = time.monotonic() + seconds
    client.settimeout(1)
    try:
        for chunk in chunks:
            if time.monotonic() > deadline:
                return False
            client.sendall(chunk)
    except (socket.timeout, OSError):
        return True
    return True


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0")
        self.addCleanup(self.fsim.stop)
        self.fsim.wait_address()
        self.assertEqual(self.fsim.request("GET", "/api/panel")[0], 200)
        self.memory = Memory(self, self.fsim)

    def head(self, request_line, *headers, key=True):
        lines = [request_line, "Host: 127.0.0.1:%d" % self.fsim.port]
        if key:
            lines.append("X-Cockpit-Key: " + self.fsim.key)
        return ("\r\n".join(lines + list(headers)) + "\r\n\r\n").encode()

    def panel_answers(self):
        return self.fsim.request("GET", "/api/panel")[0] == 200


class RangeTest(ServerTest):
    def test_many_ranges_never_read_leave_the_page_answered(self):
        ranges = "bytes=" + ",".join("%d-%d" % (i, i) for i in range(1000))
        request = self.head("GET /variables.js HTTP/1.1", "Range: " + ranges, key=False)
        clients = []
        for _ in range(64):
            client = connect(self.fsim.port)
            client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            self.addCleanup(client.close)
            client.sendall(request)
            clients.append(client)
        for _ in range(5):
            self.assertTrue(self.panel_answers())
            self.memory.check_during("64 readers of many ranges")
        for client in clients:
            client.close()
        self.memory.check_after("64 readers of many ranges")

    def test_a_range_is_answered_with_the_whole_file(self):
        whole = self.fsim.request("GET", "/variables.js")
        for ranges in ("bytes=0-0", "bytes=0-0,5-9", "bytes=-1"):
            connection = http.client.HTTPConnection("127.0.0.1", self.fsim.port,
                                                    timeout=POLL_SECONDS)
            connection.request("GET", "/variables.js", headers={"Range": ranges})
            response = connection.getresponse()
            self.assertEqual((response.status, response.read()), whole, ranges)
            connection.close()


class HeadTest(ServerTest):
    def test_heads_beyond_the_bounds_are_refused_and_close_their_connection(self):
        many_lines = ["X-Line-%d: 1" % i for i in range(65)]
        cases = (("65 header lines", many_lines, 431),
                 ("a head of 8.5 KiB", ["X-Long: " + "a" * 8600], 431),
                 ("two Hosts", ["Host: 127.0.0.1:%d" % self.fsim.port], 400),
                 ("two lengths", ["Content-Length: 0", "Content-Length: 0"], 400),
                 ("a length and a coding", ["Content-Length: 1", "Transfer-Encoding: chunked"],
                  400),
                 ("64 header lines", many_lines[:61], 200))
        for name, headers, expected in cases:
            client = connect(self.fsim.port)
            self.addCleanup(client.close)
            client.sendall(self.head("GET /api/panel HTTP/1.1", *headers))
            answer, closed = answer_of(client, 1 if expected == 200 else POLL_SECONDS)
            self.assertTrue(answer.startswith(b"HTTP/1.1 %d" % expected), (name, answer[:80]))
            self.assertEqual(closed, expected != 200, name)
        self.assertTrue(self.panel_answers())

    def test_a_fast_sender_of_endless_headers_is_cut(self):
        for name, chunks in (
                ("header lines", (b"X-Line: %d\r\n" % i for i in range(10 ** 8))),
                ("one header line", (b"a" * 4096 for _ in range(10 ** 6)))):
            client = connect(self.fsim.port)
            self.addCleanup(client.close)
            client.sendall(b"GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % self.fsim.port
                           + (b"X-Long: " if name == "one header line" else b""))
            self.assertTrue(send_until_closed(client, chunks, 12), name)
            answer, _ = answer_of(client, 1)
            self.assertFalse(answer.startswith(b"HTTP/1.1 200"), name)
            self.memory.check_during(name)
            self.assertTrue(self.panel_answers(), name)
        self.memory.check_after("endless headers")

    def test_a_request_must_arrive_within_its_time_however_it_comes(self):
        # Bytes of a head below every bound, a few each 100 ms: the deadline, not a size, ends it.
        client = connect(self.fsim.port)
        self.addCleanup(client.close)
        client.sendall(b"GET /api/panel HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % self.fsim.port)
        started = time.monotonic()

        def trickle():
            try:
                client.send(b"X: 1\r\n")
            except OSError:
                return True
            return False
        poll("the trickling head cut", trickle, seconds=12)
        self.assertGreater(time.monotonic() - started, 4)


class BodyTest(ServerTest):
    def post(self, headers, body):
        client = connect(self.fsim.port)
        self.addCleanup(client.close)
        client.sendall(self.head("POST /api/var HTTP/1.1",
                                 "Content-Type: application/x-www-form-urlencoded", *headers)
                       + body)
        return client

    def test_bodies_are_bounded_as_they_arrive_and_never_inflated(self):
        form = b"token=0x0f&value=1"
        chunked = b"%x\r\n%s\r\n0\r\n\r\n" % (len(form), form)
        for name, headers, body, expected in (
                ("gzip", ["Content-Encoding: gzip", "Content-Length: 20"], b"\x1f\x8b" + b"\0" * 18,
                 b"415"),
                ("brotli", ["Content-Encoding: br", "Content-Length: 4"], b"\x0b\x02\x80X", b"415"),
                ("a length beyond 4 KiB", ["Content-Length: 4097"], b"", b"413"),
                ("a chunked form", ["Transfer-Encoding: chunked"], chunked, b"200")):
            answer, closed = answer_of(self.post(headers, body), 1 if expected == b"200" else POLL_SECONDS)
            self.assertTrue(answer.startswith(b"HTTP/1.1 " + expected), (name, answer[:80]))
            self.assertEqual(closed, expected != b"200", name)
        self.assertEqual(self.fsim.run("var 0x0f")["value"], 1)

        client = self.post(["Transfer-Encoding: chunked"], b"")
        megabyte = b"100000\r\n" + b"x" * 0x100000 + b"\r\n"
        self.assertTrue(send_until_closed(client, (megabyte for _ in range(64)), 12))
        self.memory.check_during("a chunked body of 64 MiB")
        answer, _ = answer_of(client, 1)
        self.assertFalse(answer.startswith(b"HTTP/1.1 200"))
        self.assertTrue(self.panel_answers())
        self.memory.check_after("a chunked body of 64 MiB")


class ConnectionTest(ServerTest):
    def test_key_holders_connections_are_never_closed_for_keyless_ones(self):
        page = connect(self.fsim.port)
        self.addCleanup(page.close)
        page.sendall(self.head("GET /api/panel HTTP/1.1"))
        self.assertTrue(page.recv(65536).startswith(b"HTTP/1.1 200"))
        keyless = []
        for _ in range(100):
            client = connect(self.fsim.port)
            self.addCleanup(client.close)
            client.sendall(b"GET /cockpit.js HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % self.fsim.port)
            keyless.append(client)
        # Those beyond their quota closed to make room, well before the idle connections' time.
        poll("the key-less connections beyond their quota closed",
                     lambda: sum(1 for client in keyless if closed(client)) > 50, 3)
        # The page's connection, idle while the others came, still answers.
        page.sendall(self.head("GET /api/panel HTTP/1.1"))
        self.assertTrue(page.recv(65536).startswith(b"HTTP/1.1 200"))
        # One thread for each connection at most, and connections are bounded.
        self.assertLess(len(os.listdir("/proc/%d/task" % self.fsim.process.pid)), 100)


# A page of another site that floods fsim under many host names: no-cors fetches, img tags and
# iframes in a loop, for arguments[1] ms.
FLOOD = """
const [port, milliseconds, names] = arguments;
const done = arguments[arguments.length - 1];
const end = Date.now() + milliseconds;
let sent = 0;
function one(i) {
  const base = "http://" + names[i % names.length] + ":" + port + "/";
  const pick = i % 3;
  if (pick === 0) {
    return fetch(base + "variables.js?" + i, {mode: "no-cors"}).catch(() => {});
  }
  const element = document.createElement(pick === 1 ? "img" : "iframe");
  element.src = base + (pick === 1 ? "frame.png?" : "api/panel?") + i;
  document.body.append(element);
  return new Promise((resolve) => {
    element.onload = element.onerror = resolve;
    setTimeout(resolve, 1000);
  }).then(() => element.remove());
}
async function loop(lane) {
  for (let i = lane; Date.now() < end; i += 32) { await one(i); sent++; }
}
Promise.all([...Array(32).keys()].map(loop)).then(() => done(sent));
"""


class CrossSiteTest(unittest.TestCase):
    def test_a_flooding_page_of_another_site_leaves_the_page_its_pictures(self):
        names = ["h%d.example" % i for i in range(40)]
        fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0")
        self.addCleanup(fsim.stop)
        address = fsim.wait_address()
        fsim.run("load " + TARGET.gauge("kwo_smokelamp"))
        page = open_chromium(900, 700)
        self.addCleanup(page.quit)
        page.get(address)
        shown = lambda: int(page.execute_script(
            "return document.getElementById('panel').dataset.frame || -1"))
        poll("the page's first picture", lambda: shown() >= 0)
        memory = Memory(self, fsim)

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *_):
                pass
        attacker_site = http.server.ThreadingHTTPServer(("127.0.0.2", 0), Quiet)
        self.addCleanup(attacker_site.server_close)
        threading.Thread(target=attacker_site.serve_forever, daemon=True).start()
        self.addCleanup(attacker_site.shutdown)
        attacker = open_chromium(900, 700, ("--host-resolver-rules=MAP *.example 127.0.0.1",))
        self.addCleanup(attacker.quit)
        attacker.get("http://127.0.0.2:%d/" % attacker_site.server_address[1])
        attacker.set_script_timeout(60)
        flood_seconds = 8
        result = {}
        flooding = threading.Thread(target=lambda: result.setdefault("sent", attacker.execute_async_script(
            FLOOD, fsim.port, flood_seconds * 1000, names)))
        flooding.start()
        self.addCleanup(flooding.join)
        # The real page gets each new picture while the flood goes on.
        for value in (1, 0, 1, 0):
            fsim.run("var 0x0f %d" % value)
            fsim.run("update")
            newest = fsim.newest_picture()
            poll("picture %d on the page under the flood" % newest, lambda: shown() >= newest,
                 seconds=flood_seconds)
            memory.check_during("the cross-site flood")
        flooding.join()
        self.assertGreater(result.get("sent", 0), 100)
        memory.check_after("the cross-site flood")


class AddressTest(unittest.TestCase):
    def test_the_page_on_port_80_in_chromium(self):
        if os.geteuid() != 0:
            self.skipTest("binding port 80 needs root")
        fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:80")
        self.addCleanup(fsim.stop)
        try:
            address = fsim.wait_address()
        except AssertionError:
            if fsim.process.wait(POLL_SECONDS) == 2:
                self.skipTest("port 80 is taken by another program")
            raise
        browser = open_chromium(900, 700)
        self.addCleanup(browser.quit)
        browser.get(address)
        # Chromium leaves :80 out of the address, its Host and its Origin.
        self.assertEqual(browser.current_url.split("?")[0], "http://127.0.0.1/")
        poll("the page's first picture", lambda: browser.execute_script(
            "return document.getElementById('panel').dataset.frame !== undefined"))
        self.assertTrue(browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "cockpitFetch('api/var', {method: 'POST', body: new URLSearchParams("
            "{token: '0x0f', value: '1'})}).then((r) => done(r.ok), () => done(false));"))
        self.assertEqual(fsim.run("var 0x0f")["value"], 1)

    def test_the_page_on_ipv6_loopback(self):
        try:
            probe = socket.socket(socket.AF_INET6)
            probe.bind(("::1", 0))
            probe.close()
        except OSError as error:
            self.skipTest("no IPv6 loopback here: %s" % error)
        fsim = subprocess.Popen([TARGET.program("fsim"), "--http", "[::1]:0"],
                                stdin=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(fsim.wait)
        self.addCleanup(fsim.stdin.close)
        found = re.search(rb"http://\[::1\]:(\d+)/\?key=([0-9a-f]{32})", fsim.stderr.readline())
        self.assertTrue(found)
        port, key = int(found.group(1)), found.group(2).decode()
        for host, expected in (("[::1]:%d" % port, 200), ("127.0.0.1:%d" % port, 403),
                               ("[::1]", 403)):
            connection = http.client.HTTPConnection("::1", port, timeout=POLL_SECONDS)
            connection.request("GET", "/api/panel", headers={"Host": host, "X-Cockpit-Key": key})
            self.assertEqual(connection.getresponse().status, expected, host)
            connection.close()


if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)

"""fsim's cockpit page from the outside, for its tests and benchmark: fsim with its page in a
simulator folder of its own, requests that carry the page's key, the picture updates read as
the page reads them, and the headless Chromium that opens the page."""

import http.client
import io
import json
import os
import re
import shutil
import struct
import tempfile
import wave

from tools.pylib.fsim_driver import Fsim
from tools.pylib.polling import POLL_SECONDS
WHOLE_FLAG = 1


class CockpitFsim:
    """fsim of the native build with its options, in a simulator folder of its own."""

    def __init__(self, target, *options):
        self.target = target
        self.sim_dir = tempfile.mkdtemp(prefix="merrow-cockpit-")
        self.fsim = Fsim(target, self.sim_dir, error_path=os.path.join(self.sim_dir, "errors.txt"),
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

    def failures_on(self):
        status, answer = self.request("GET", "/api/panel")
        assert status == 200, status
        return [failure["key"] for failure in json.loads(answer)["failures"] if failure["on"]]

    def picture_update(self, since=None):
        """GET /frame, read: a PictureUpdate."""
        status, body = self.request("GET", "/frame" + ("" if since is None else "?since=%d" % since))
        assert status == 200, (status, body[:200])
        return read_picture_update(body)

    def newest_picture(self):
        return self.picture_update().picture

    def resident_kib(self):
        """fsim's resident memory, in KiB."""
        with open("/proc/%d/status" % self.process.pid) as status:
            return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1))

    def errors(self):
        return self.fsim.errors()

    def stop(self):
        self.fsim.quit()
        shutil.rmtree(self.sim_dir, ignore_errors=True)


class PictureUpdate:
    def __init__(self, picture, width, height, whole, regions):
        self.picture = picture
        self.width = width
        self.height = height
        self.whole = whole
        self.regions = regions  # (x, y, width, height, RGBA bytes)


def read_picture_update(body):
    """The bytes of GET /frame as a PictureUpdate; ValueError for what does not add up."""
    if len(body) < 20:
        raise ValueError("a picture update of %d bytes" % len(body))
    picture, width, height, flags, count = struct.unpack_from("<5I", body)
    regions = []
    at = 20
    for _ in range(count):
        x, y, w, h = struct.unpack_from("<4I", body, at)
        at += 16
        regions.append((x, y, w, h, body[at:at + 4 * w * h]))
        at += 4 * w * h
    if at != len(body):
        raise ValueError("a picture update of %d bytes holds %d" % (len(body), at))
    return PictureUpdate(picture, width, height, bool(flags & WHOLE_FLAG), regions)


def tape_bytes(samples, rate=22050):
    """A WAV tape of 16-bit mono samples, as the companion program writes its Morse tape."""
    data = io.BytesIO()
    with wave.open(data, "wb") as tape:
        tape.setnchannels(1)
        tape.setsampwidth(2)
        tape.setframerate(rate)
        tape.writeframes(struct.pack("<%dh" % len(samples), *samples))
    return data.getvalue()

"""The cockpit page as a pilot uses it, in a headless Chromium at 1600 x 1000 and 1280 x 720
(and a window too small for the panel at 1x): nothing wider than the window, every section and
control reachable, the panel scaled with each click landing on the module pixel under the
pointer, the controls as the token table says, named failures and key events, the status,
message and radio report lines.

Run with Debian's /usr/bin/python3 (it sees python3-selenium): cockpit_layout_test.py BUILD_DIR
"""

import json
import math
import os
import re
import shutil
import sys
import tempfile
import unittest

from tools.pylib.browser import open_chromium, page_ready
from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.polling import poll

TARGET = None
SIZES = ((1600, 1000), (1280, 720))
SMALL = (1000, 700)
# The demo's panel: every module where the install guide's panel lines put it.
PANEL = (("Tankwise", 8, 8), ("BELDRA.Fernkompa\u00df2.Kursgeber", 318, 8), ("kwo_smokelamp", 822, 8),
         ("Zedra_adf", 595, 196), ("ZedraQen_COM_RADIO", 595, 251), ("PMV_Vorn.tq", 595, 8))
REPORTS = (b"Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n1;14:05;Kiel;QRV;VVV;\r\n"
           b"2;14:07;Kiel;[WETTER];WX;\r\n")
SETUP = ("var 0x17 0x2345", "var 0x10 0x0345", "var 0x12 0x0000", "model clock 14:00",
         "model clock off", "update")
# The fuel computer's flow and quantity buttons, in its own pixels, and the readouts of the
# pages they show (the flow button also turns the flow page between gallons and pounds).
FLOW_BUTTON = (65, 192)
QUANTITY_BUTTON = (105, 192)
READOUTS = {FLOW_BUTTON: r" *\d+ [GP]PH", QUANTITY_BUTTON: r" *\d+ Gal"}


def load_panel(fsim):
    for name, x, y in PANEL:
        answer = fsim.run("load %s %d %d" % (TARGET.gauge(name), x, y))
        assert "error" not in answer, answer
    for line in SETUP:
        assert "error" not in fsim.run(line), line


# Whether an element is within the window and not covered by another (its centre hit-tests to
# it), after scrolling it into view within its own scrolling box.
REACHABLE = """
const element = arguments[0];
element.scrollIntoView({block: "nearest", inline: "nearest"});
const box = element.getBoundingClientRect();
const x = box.left + box.width / 2, y = box.top + box.height / 2;
const inside = box.width > 0 && box.height > 0 && box.left >= 0 && box.top >= 0 &&
  box.right <= window.innerWidth && box.bottom <= window.innerHeight;
const hit = document.elementFromPoint(x, y);
return inside && hit !== null && (hit === element || element.contains(hit) || hit.contains(element)
  || (hit.tagName === "LABEL" && hit.contains(element)));
"""


class LayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="merrow-layout-")
        reports = os.path.join(cls.folder, "Sortie.csv")
        with open(reports, "wb") as file:
            file.write(REPORTS)
        cls.fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0", "--http-reports", reports)
        cls.address = cls.fsim.wait_address()
        load_panel(cls.fsim)
        cls.browsers = {}

    @classmethod
    def tearDownClass(cls):
        for browser in cls.browsers.values():
            browser.quit()
        cls.fsim.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def browser(self, size):
        """The page in a window of that size, shown and knowing the panel's modules."""
        if size not in self.browsers:
            browser = open_chromium(*size)
            self.browsers[size] = browser
            browser.get(self.address)
            poll("the page ready at %dx%d" % size, lambda: page_ready(browser, len(PANEL)))
            poll("the variables shown", lambda: browser.execute_script(
                "return document.querySelector(\"#variables [data-token='0x80']\") !== null"))
        return self.browsers[size]

    def js(self, browser, script, *args):
        return browser.execute_script(script, *args)

    def choose_scale(self, browser, value):
        self.js(browser, "const choice = document.getElementById('panel-scale');"
                "choice.value = arguments[0]; choice.dispatchEvent(new Event('change'));", value)

    def test_nothing_is_wider_than_the_window_and_every_control_is_reachable(self):
        from selenium.webdriver.common.by import By
        for size in SIZES + (SMALL,):
            with self.subTest(size=size):
                browser = self.browser(size)
                self.choose_scale(browser, "fit")
                widths = self.js(browser, "return [document.documentElement.scrollWidth, "
                                 "document.documentElement.clientWidth, window.innerWidth]")
                self.assertLessEqual(widths[0], widths[1], widths)
                self.assertEqual(widths[2], size[0])
                for box in ("aside", "#lower", "#panel-side", "#variables"):
                    overflow = self.js(browser, "const b = document.querySelector(arguments[0]);"
                                       "return [b.scrollWidth, b.clientWidth]", box)
                    self.assertLessEqual(overflow[0], overflow[1], box)
                for section in browser.find_elements(By.CSS_SELECTOR, "details"):
                    self.assertEqual(section.get_attribute("open"), "true", section.text[:40])
                    summary = section.find_element(By.CSS_SELECTOR, "summary")
                    self.assertTrue(self.js(browser, REACHABLE, summary), summary.text)
                controls = browser.find_elements(
                    By.CSS_SELECTOR, "#variables input, #variables select, #failures input, "
                    "#panel-scale, #sound, #keys")
                self.assertGreater(len(controls), 30)
                for control in controls:
                    name = control.get_attribute("data-token") or control.get_attribute(
                        "data-slider-token") or control.get_attribute("id") or \
                        control.get_attribute("data-key")
                    self.assertTrue(self.js(browser, REACHABLE, control), (size, name))
                # The variables scroll within their section, never the page.
                self.assertLess(self.js(browser, "return document.querySelector('aside')"
                                        ".scrollHeight"), 2600)

    def test_the_scaled_panel_takes_a_click_at_the_module_pixel_under_the_pointer(self):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        cases = ((SIZES[0], "fit", 1), (SIZES[1], "fit", 1), (SIZES[0], "2", 2), (SIZES[0], "3", 3),
                 (SMALL, "fit", None))
        readout = lambda: self.fsim.run("state Tankwise")["elements"][1]["text"]
        for size, choice, scale in cases:
            with self.subTest(size=size, choice=choice):
                browser = self.browser(size)
                self.choose_scale(browser, choice)
                picture = browser.find_element("id", "panel")
                shown = self.js(browser, """
                    const p = arguments[0], box = p.getBoundingClientRect();
                    return {scale: Number(p.dataset.scale), width: p.width, height: p.height,
                            cssWidth: box.width, cssHeight: box.height,
                            rendering: getComputedStyle(p).imageRendering};""", picture)
                if scale is not None:
                    self.assertEqual(shown["scale"], scale)
                    self.assertEqual(shown["rendering"], "pixelated")
                else:
                    self.assertLess(shown["scale"], 1)
                    self.assertGreater(shown["scale"], 0.5)
                    self.assertEqual(shown["rendering"], "auto")
                self.assertAlmostEqual(shown["cssWidth"], shown["scale"] * shown["width"], delta=0.01)
                self.assertAlmostEqual(shown["cssHeight"], shown["scale"] * shown["height"],
                                       delta=0.01)
                # From the flow page on, each click of the page changes the readout.
                self.fsim.run("click Tankwise %d %d" % FLOW_BUTTON)
                for button in (QUANTITY_BUTTON, FLOW_BUTTON, QUANTITY_BUTTON):
                    panel_x, panel_y = 8 + button[0], 8 + button[1]
                    # The pointer's whole CSS pixel within the button's pixel, scrolled into view.
                    self.js(browser, "arguments[0].scrollIntoView({block: 'nearest'})", picture)
                    css_x = math.ceil(panel_x * shown["scale"])
                    css_y = math.ceil(panel_y * shown["scale"])
                    expected = (math.floor(css_x / shown["scale"]) - 8,
                                math.floor(css_y / shown["scale"]) - 8)
                    if scale is not None:
                        self.assertEqual(expected, button)
                    left, top = self.js(browser, "const b = arguments[0].getBoundingClientRect();"
                                        "return [b.left, b.top]", picture)
                    self.assertEqual((left, top), (int(left), int(top)))
                    pointer = ActionBuilder(browser)
                    pointer.pointer_action.move_to_location(int(left) + css_x, int(top) + css_y)
                    pointer.pointer_action.click()
                    pointer.perform()
                    status = browser.find_element("id", "answer")
                    said = "click on Tankwise at %d,%d" % expected
                    poll("the page's %s" % said, lambda: status.text.startswith(said))
                    self.assertNotIn("{", status.text)
                    self.assertEqual(json.loads(status.get_attribute("data-answer"))["hit"], True)
                    poll("the readout after " + said,
                         lambda: re.fullmatch(READOUTS[button], readout()))
                self.choose_scale(browser, "fit")

    def test_the_controls_are_those_of_the_token_table(self):
        from selenium.webdriver.common.by import By
        browser = self.browser(SIZES[1])
        for line in SETUP:
            self.fsim.run(line)
        control = lambda selector: browser.find_element(By.CSS_SELECTOR, "#variables " + selector)
        for token, low, high, step in (("0x80", "0", "16383", "1"), ("0xa3", "0", "16383", "1"),
                                       ("0x6b", "0", "359", "1"), ("0x10b", "1", "4", "1")):
            slider = control("input[data-slider-token='%s']" % token)
            self.assertEqual((slider.get_attribute("min"), slider.get_attribute("max"),
                              slider.get_attribute("step")), (low, high, step), token)
        self.assertEqual(control("input[data-token='0x0f']").get_attribute("type"), "checkbox")
        # Tokens whose range no slider can show are typed only.
        self.assertEqual(browser.find_elements(By.CSS_SELECTOR, "[data-slider-token='0x122']"), [])
        self.assertEqual(browser.find_elements(By.CSS_SELECTOR, "[data-slider-token='0x17']"), [])
        com = control("input[data-token='0x17']")
        adf = control("input[data-token='0x10']")
        row_text = lambda field: self.js(browser, "return arguments[0].closest('.variable')"
                                         ".textContent", field)
        poll("the frequencies shown", lambda: (com.get_attribute("value"),
                                               adf.get_attribute("value")) == ("123.450", "345.0"))
        self.assertIn("MHz", row_text(com))
        self.assertIn("kHz", row_text(adf))
        self.assertEqual(browser.find_elements(By.CSS_SELECTOR, "#variables [data-row='0x12']"), [])

        status = browser.find_element("id", "answer")
        for field, typed, said, values in (
                (com, "121.5", "COM frequency set to 121.5 MHz", {"0x17": "0x2150"}),
                (com, "136.975 MHz", "COM frequency set to 136.975 MHz", {"0x17": "0x3697"}),
                (adf, "1234.5", "ADF frequency set to 1234.5 kHz",
                 {"0x10": "0x0234", "0x12": "0x0105"}),
                (com, "150.000", "COM frequency not set: 150.000 MHz is outside the COM band",
                 {"0x17": "0x3697"}),
                (com, "121.510", "COM frequency not set: 121.510 MHz is not on a 25 kHz channel",
                 {"0x17": "0x3697"}),
                (adf, "12", "ADF frequency not set: \"12\" is not a frequency",
                 {"0x10": "0x0234"})):
            self.js(browser, "arguments[0].value = arguments[1];"
                    "arguments[0].dispatchEvent(new Event('change'));", field, typed)
            poll("the status line %r" % said, lambda: status.text.startswith(said))
            self.assertEqual("not set" in said, "error" in status.get_attribute("class"))
            for token, word in values.items():
                poll("%s at %s" % (token, word),
                     lambda: "0x%04X" % int(self.fsim.run("var " + token)["bcd"], 16) == word)
        poll("the frequencies shown anew", lambda: (com.get_attribute("value"),
                                                    adf.get_attribute("value")) == ("136.975", "1234.5"))

    def test_failures_key_events_and_the_lines_around_the_panel_are_named(self):
        from selenium.webdriver.common.by import By
        browser = self.browser(SIZES[0])
        labels = [label.text for label in browser.find_elements(By.CSS_SELECTOR, "#failures label")]
        self.assertEqual(labels, ["1 electrical system", "5 ADF", "9 communications radio",
                                  "10 fuel indicators"])
        # The ADF's hundreds up, the COM's channel down and the throttle's left inner lever.
        self.fsim.run("click Zedra_adf 30 20")
        self.fsim.run("click ZedraQen_COM_RADIO 100 20")
        self.fsim.run("var 0x80 0")
        self.fsim.run("drag PMV_Vorn.tq 60 20")
        keys = lambda: [item.text for item in browser.find_elements(By.CSS_SELECTOR, "#keys li")]
        poll("the named key events", lambda: len(keys()) >= 3)
        shown = keys()
        self.assertIn("COM channel down 0x10066 0", shown)
        self.assertIn("ADF hundreds up 0x10070 0", shown)
        self.assertTrue(any(re.fullmatch(r"throttle 1 set 0x1011c \d+", key) for key in shown),
                        shown)

        self.assertEqual(browser.find_element(By.CSS_SELECTOR, "#message-line .label").text.lower(),
                         "message text")
        reports = browser.find_element("id", "reports")
        for clock, line in (("14:00", "next radio report due 14:05 simulator time (in 5 min)"),
                            ("14:06", "next radio report due 14:07 simulator time (in 1 min)"),
                            ("14:07", "radio report due now (14:07 simulator time)"),
                            ("14:08", "no more radio reports today (simulator time 14:08)")):
            self.fsim.run("model clock " + clock)
            self.fsim.run("model clock off")
            poll("the reports line at " + clock, lambda: reports.text == line)
            self.assertEqual(browser.find_element("id", "clock").text,
                             "simulator time (UTC) " + clock)
        self.fsim.run("fail 5 on")
        adf = browser.find_element(By.CSS_SELECTOR, "#failures input[data-key='5']")
        poll("failure 5 shown on", adf.is_selected)
        adf.click()
        status = browser.find_element("id", "answer")
        poll("the failure's answer", lambda: status.text == "failure 5 (ADF) off")
        failures = lambda: {f["name"]: f["on"] for f in json.loads(self.fsim_panel())["failures"]}
        poll("failure 5 off in fsim", lambda: failures()["ADF"] is False)

    def fsim_panel(self):
        status, answer = self.fsim.request("GET", "/api/panel")
        assert status == 200, status
        return answer

if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)

"""A headless Chromium driven by Selenium at a given window size, as the cockpit's tests and
its pictures open the page. Needs Debian's chromium, chromium-driver and python3-selenium."""

import os


def open_chromium(width, height, arguments=()):
    """The browser, its window width x height CSS pixels at one device pixel each."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    for argument in ("--headless=new", "--disable-gpu", "--window-size=%d,%d" % (width, height),
                     "--force-device-scale-factor=1", "--disable-dev-shm-usage",
                     "--hide-scrollbars=false") + tuple(arguments):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # --window-size sets the outer size; the page is laid out in the inner one.
    inner = browser.execute_script("return [window.innerWidth, window.innerHeight]")
    if inner != [width, height]:
        browser.set_window_size(2 * width - inner[0], 2 * height - inner[1])
    return browser


def page_ready(browser, modules):
    """Whether the page shows a frame and knows the panel's modules (as many as given)."""
    return browser.execute_script(
        "return document.getElementById('panel').dataset.frame !== undefined && "
        "document.getElementById('modules').children.length === arguments[0]", modules)

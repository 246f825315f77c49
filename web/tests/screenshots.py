"""Draws the README's pictures of the page with the example converted:
docs/web-listing.png (the listing) and docs/web-lines.png (the test file
line by line). Run by the web preset's target web_screenshots."""
import os
import pathlib
import unittest

from selenium.webdriver.common.by import By

from browser import PageTest

DOCS = pathlib.Path(os.environ["TST2TXT_DOCS"])


class Screenshots(PageTest):
    width, height = 1000, 1100

    def test_draw(self):
        self.open_page()
        self.give_files(self.example())
        self.wait_until_done(1)
        self.wait_for(lambda: self.article(0).get_attribute("data-checked"), 60, "the check")
        # The whole page, rather than the card as it is brought into view.
        self.js("document.activeElement.blur(); scrollTo(0, 0)")
        self.driver.save_screenshot(str(DOCS / "web-listing.png"))
        self.js("document.querySelector('details').open = true")
        lines = self.driver.find_element(By.CSS_SELECTOR, "details")
        self.js("arguments[0].scrollIntoView()", lines)
        lines.screenshot(str(DOCS / "web-lines.png"))


if __name__ == "__main__":
    unittest.main()

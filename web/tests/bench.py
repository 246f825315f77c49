"""Figures, not tests, run by the web preset's target web_bench on an
otherwise quiet machine, in headless Chromium:

- the page's conversion of a realistic 128 MiB test file against the
  native command's, one thread each, in the same run: the best of three
  of each and their ratio;
- the page's check of a 64 MiB file of each of a few shapes against its
  listing of the same file: the page makes each card's listing, then
  checks the file, so the two take turns (A B A B), the page opened anew
  for each round; medians, fastest to slowest, and check / listing."""
import os
import statistics
import subprocess
import time
import unittest

from browser import PageTest, digest

RUNS = 3
CHECK_ROUNDS = int(os.environ.get("CHECK_ROUNDS", "7"))
CHECK_SHAPES = os.environ.get(
    "CHECK_SHAPES", "answer-heavy titles-heavy short-lines").split()
# The times that the page puts on a card (its dataset), and what each is.
CHECK_TIMES = (
    ("elapsedMs", "listing, the file chosen to the listing made"),
    ("coreMs", "  of which in the core"),
    ("checkElapsedMs", "check, in the worker"),
    ("checkCoreMs", "  of which in the core"),
    ("checkShownMs", "check, asked to the findings drawn"),
)


def spread(seconds):
    """The median of `seconds`, with the fastest and the slowest."""
    return (f"{statistics.median(seconds):6.3f} s "
            f"({min(seconds):.3f}–{max(seconds):.3f})")


class Bench(PageTest):

    def test_wasm_against_native(self):
        path = self.folder / "in" / "bench.tst"
        path.parent.mkdir()
        subprocess.run([os.environ["TST2TXT_GENERATE"], "answer-heavy",
                        "131072K", str(path)], check=True,
                       stdout=subprocess.DEVNULL)
        self.inputs[path] = digest(path)
        native = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run([os.environ["TST2TXT_CLI"], "-c", str(path)],
                           check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            native.append(time.perf_counter() - start)
        wasm, core = [], []
        for _ in range(RUNS):
            self.open_page()
            self.give_files(path)
            self.wait_until_done(1, timeout=600)
            article = "document.querySelector('article.file')"
            wasm.append(float(self.js(
                f"return {article}.dataset.elapsedMs")) / 1000)
            core.append(float(self.js(
                f"return {article}.dataset.coreMs")) / 1000)
        size = path.stat().st_size / (1 << 20)
        best_native, best_wasm = min(native), min(wasm)
        print(f"\n{size:.0f} MiB answer-heavy, best of {RUNS}:")
        print(f"  native tst2txt -c   {best_native:7.3f} s  "
              f"{size / best_native:7.0f} MiB/s")
        print(f"  WebAssembly page    {best_wasm:7.3f} s  "
              f"{size / best_wasm:7.0f} MiB/s")
        print(f"  ratio (WebAssembly / native): {best_wasm / best_native:.2f}")
        # The page reads its file in a worker of its own while the core
        # converts; on a machine of few cores the two take turns.
        print(f"  of which in the core: {min(core):.3f} s, "
              f"{min(core) / best_native:.2f} × native")

    def test_check_against_listing(self):
        folder = self.folder / "in"
        folder.mkdir()
        article = "document.querySelector('article.file').dataset"
        print(f"\nthe page's check against its listing, 64 MiB, "
              f"{CHECK_ROUNDS} rounds; medians (fastest–slowest):")
        for shape in CHECK_SHAPES:
            path = folder / f"{shape}.tst"
            subprocess.run([os.environ["TST2TXT_GENERATE"], shape, "64M",
                            str(path)], check=True, stdout=subprocess.DEVNULL)
            self.inputs[path] = digest(path)
            times = {key: [] for key, _ in CHECK_TIMES}
            for _ in range(CHECK_ROUNDS):
                self.open_page()
                self.give_files(path)
                self.wait_for(lambda: self.js(f"return {article}.checked"),
                              600, "the check")
                self.assertEqual(self.js(f"return {article}.checked"), "yes")
                for key, _ in CHECK_TIMES:
                    times[key].append(
                        float(self.js(f"return {article}.{key}")) / 1000)
            print(f"  {shape}:")
            for key, label in CHECK_TIMES:
                print(f"    {label:<44} {spread(times[key])}")
            for key, label in (("checkElapsedMs", "check"),
                               ("checkShownMs", "check, findings drawn")):
                ratios = [c / l for c, l in
                          zip(times[key], times["elapsedMs"])]
                median = (statistics.median(times[key]) /
                          statistics.median(times["elapsedMs"]))
                print(f"    {label} / listing: {median:.2f} "
                      f"(round by round {min(ratios):.2f}–{max(ratios):.2f})")
            self.assertEqual(digest(path), self.inputs.pop(path))
            path.unlink()


if __name__ == "__main__":
    unittest.main()

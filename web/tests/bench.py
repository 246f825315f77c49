"""Figures, not a test: the page's conversion of a realistic 128 MiB test
file in headless Chromium against the native command's, one thread each,
in the same run. Prints the best of three of each and their ratio. Run by
the web preset's target web_bench, on an otherwise quiet machine."""
import os
import subprocess
import time
import unittest

from browser import PageTest, digest

RUNS = 3


class Bench(PageTest):

    def test_wasm_against_native(self):
        path = self.folder / "in" / "bench.tst"
        path.parent.mkdir()
        subprocess.run([os.environ["TST2TXT_GENERATE"], "answer-heavy",
                        "131072K", str(path)], check=True)
        self.inputs[path] = digest(path)
        native = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run([os.environ["TST2TXT_CLI"], "-c", str(path)],
                           check=True, stdout=subprocess.DEVNULL)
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


if __name__ == "__main__":
    unittest.main()

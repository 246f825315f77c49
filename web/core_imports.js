// The functions that core_api.cc imports: the worker sets Module.readInput
// and Module.writeOutput before each conversion (see worker.js).
mergeInto(LibraryManager.library, {
  // Stores the bytes read at `got` (a size_t) and returns 1, or returns 0
  // when the browser could not read the file (readInput gave null).
  tst2txt_read_input: function (buffer, capacity, got) {
    const size = Module.readInput(buffer, capacity);
    if (size === null) return 0;
    HEAPU32[got >> 2] = size;
    return 1;
  },
  tst2txt_write_output: function (data, size) {
    Module.writeOutput(data, size);
  },
});

// The functions that core_api.cc imports: the worker sets Module.readInput
// and Module.writeOutput before each conversion (see worker.js).
mergeInto(LibraryManager.library, {
  tst2txt_read_input: function (buffer, capacity) {
    return Module.readInput(buffer, capacity);
  },
  tst2txt_write_output: function (data, size) {
    Module.writeOutput(data, size);
  },
});

// What the page's worker calls in the WebAssembly build: the conversion
// through the core's file interfaces, whose bytes the worker hands in and
// takes out (core_imports.js), the listing's name, and the line marks.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "converter.h"
#include "file_system.h"
#include "findings.h"
#include "in_out_error.h"
#include "line_marks.h"
#include "output_name.h"

extern "C" {
// The worker's side (core_imports.js). Reading fills the whole buffer
// unless the file ends, and gives SIZE_MAX when the browser cannot read it.
std::size_t tst2txt_read_input(char* buffer, std::size_t capacity);
void tst2txt_write_output(const char* data, std::size_t size);
}

namespace {

// The test file, pulled from the worker a chunk at a time.
class WorkerInput : public InputFile {
 public:
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t size = tst2txt_read_input(buffer, capacity);
    if (size == SIZE_MAX) throw EInOutError(kGeneralFailure);
    return size;
  }
  void Close() override {}
  // Reads always fill the buffer until the end, as a disk file's do.
  bool IsDiskFile() const override { return true; }
};

class WorkerOutput : public OutputFile {
 public:
  void Write(const char* data, std::size_t size) override {
    tst2txt_write_output(data, size);
  }
  void Close() override {}
};

std::string returned;  // what the last call that returns text returned
FindingLog findings;   // of the last conversion

// `text` as a JSON string.
std::string Json(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      json += "\\u00";
      json += "0123456789abcdef"[c >> 4];
      json += "0123456789abcdef"[c & 0xF];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace

extern "C" {

// Converts the test file, 0 when done, else the error code.
EMSCRIPTEN_KEEPALIVE int tst2txt_convert() {
  WorkerInput input;
  WorkerOutput output;
  findings = FindingLog();
  try {
    WriteListing(input, output, kDefaultBufferSize, &findings);
    return 0;
  } catch (const EInOutError& error) {
    return error.ErrorCode();
  }
}

// What the last conversion found on its way, as JSON: {"findings":
// [{line, kind: "warning" | "note", name, text}...], "more": {name:
// count}} for those of a kind past the first few.
EMSCRIPTEN_KEEPALIVE const char* tst2txt_findings() {
  returned = "{\"findings\":[";
  for (const Finding& finding : findings.kept()) {
    if (returned.back() != '[') returned += ',';
    returned += "{\"line\":" + std::to_string(finding.line) +
                ",\"kind\":" + Json(IsNote(finding.kind) ? "note" : "warning") +
                ",\"name\":" + Json(NameOf(finding.kind)) +
                ",\"text\":" + Json(TextOf(finding, "")) + "}";
  }
  returned += "],\"more\":{";
  for (int kind = 0; kind <= static_cast<int>(FindingKind::kEmptyItem);
       ++kind) {
    const auto as_kind = static_cast<FindingKind>(kind);
    if (findings.CountOf(as_kind) <= FindingLog::kKeptOfEachKind) continue;
    if (returned.back() != '{') returned += ',';
    returned +=
        Json(NameOf(as_kind)) + ":" +
        std::to_string(findings.CountOf(as_kind) - FindingLog::kKeptOfEachKind);
  }
  returned += "}}";
  return returned.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tst2txt_error_message(int code) {
  returned = InOutErrorMessage(code);
  return returned.c_str();
}

// The listing's name for a test file's name (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* tst2txt_listing_name(const char* name) {
  returned = OutputNameFor(name);
  return returned.c_str();
}

// The marks of the lines of `size` bytes at `bytes` (see MarkLines): an
// array of LineMark at the returned address, `count` of them, until the
// next call. `end` gets where reading stopped, `ctrl_z` whether a Ctrl-Z
// stopped it.
EMSCRIPTEN_KEEPALIVE const LineMark* tst2txt_mark_lines(
    const char* bytes, std::size_t size, int whole_file, std::uint32_t* count,
    std::uint32_t* end, std::uint32_t* ctrl_z) {
  static LineMarks marks;
  marks = MarkLines(std::string_view(bytes, size), whole_file != 0);
  *count = static_cast<std::uint32_t>(marks.lines.size());
  *end = marks.end;
  *ctrl_z = marks.ctrl_z ? 1 : 0;
  return marks.lines.data();
}

}  // extern "C"

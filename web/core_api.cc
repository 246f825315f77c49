// What the page's worker calls in the WebAssembly build: the conversion
// through the core's file interfaces, whose bytes the worker hands in and
// takes out (core_imports.js), a run of lines at a time; the check of a
// test file, fed its bytes; the listing's name; whether a file looks
// binary; and the line marks.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "converter.h"
#include "file_system.h"
#include "findings.h"
#include "full_check.h"
#include "in_out_error.h"
#include "line_marks.h"
#include "markers.h"
#include "output_name.h"

extern "C" {
// The worker's side (core_imports.js). Reading fills the whole buffer
// unless the file ends, and stores how much it read at `got`; it returns
// false when the browser cannot read the file.
bool tst2txt_read_input(char* buffer, std::size_t capacity, std::size_t* got);
void tst2txt_write_output(const char* data, std::size_t size);
}

namespace {

// The test file, pulled from the worker a chunk at a time.
class WorkerInput : public InputFile {
 public:
  std::size_t Read(char* buffer, std::size_t capacity) override {
    std::size_t got = 0;
    if (!tst2txt_read_input(buffer, capacity, &got))
      throw EInOutError(kGeneralFailure);
    return got;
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

// The conversion under way, and what it found on its way.
WorkerInput input;
WorkerOutput output;
FindingLog findings;
std::unique_ptr<ListingConversion> conversion;

// The check under way, and its findings: the first thousand of each kind,
// which a page lists usefully, and how many there were in all, so that
// memory stays bounded whatever the file.
constexpr std::uint64_t kCheckFindingsKept = 1000;
std::optional<FullCheck> check;
FindingLog checked(kCheckFindingsKept);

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

// Appends `finding` to `returned` as a JSON object: its sentence as the
// command line's catalogue holds it, `pattern`, in English, and `args`,
// what fills its placeholders in order (see FindingText), for the page to
// translate and fill in its language. With `excerpt`, the bytes of the
// line that an argument quotes, as numbers, and U+0001 in that argument in
// their place.
void AddJson(const Finding& finding, bool excerpt = false) {
  if (returned.back() != '[') returned += ',';
  const FindingText text = TextPartsOf(finding, excerpt ? "\x01" : "");
  returned += "{\"line\":" + std::to_string(finding.line) +
              ",\"kind\":" + Json(IsNote(finding.kind) ? "note" : "warning") +
              ",\"name\":" + Json(NameOf(finding.kind)) +
              ",\"pattern\":" + Json(text.pattern) + ",\"args\":[";
  for (const std::string& arg : text.args) {
    if (returned.back() != '[') returned += ',';
    returned += Json(arg);
  }
  returned += ']';
  if (excerpt) {
    returned += ",\"excerpt\":[";
    for (const char c : finding.excerpt) {
      if (returned.back() != '[') returned += ',';
      returned += std::to_string(static_cast<unsigned char>(c));
    }
    returned += ']';
  }
  returned += '}';
}

// `log` as JSON, in `returned`: {"findings": [{line, kind: "warning" |
// "note", name, pattern, args}...], "more": {name: count}} for those of a
// kind not kept. With `excerpts`, each finding also has `excerpt` (see
// AddJson). With `counts`, also "counts": {titles, questions,
// questionsLeftOut}.
const char* FindingsJson(const FindingLog& log, bool excerpts,
                         const ListingCounts* counts = nullptr) {
  returned = "{\"findings\":[";
  for (const Finding& finding : log.kept()) AddJson(finding, excerpts);
  returned += "],\"more\":{";
  for (const FindingKind as_kind : kFindingKinds) {
    if (log.NotKeptOf(as_kind) == 0) continue;
    if (returned.back() != '{') returned += ',';
    returned +=
        Json(NameOf(as_kind)) + ":" + std::to_string(log.NotKeptOf(as_kind));
  }
  returned += '}';
  if (counts) {
    returned +=
        ",\"counts\":{\"titles\":" + std::to_string(counts->titles) +
        ",\"questions\":" + std::to_string(counts->questions) +
        ",\"questionsLeftOut\":" + std::to_string(counts->questions_left_out) +
        '}';
  }
  returned += '}';
  return returned.c_str();
}

}  // namespace

extern "C" {

// How many bytes a step of the conversion reads at most, but for one that
// looks past a Ctrl-Z: the worker has them ready when it can.
EMSCRIPTEN_KEEPALIVE std::size_t tst2txt_load_size() {
  return kDefaultBufferSize;
}

// Starts converting the test file: 0, else the error code.
EMSCRIPTEN_KEEPALIVE int tst2txt_convert_begin() {
  findings = FindingLog();
  try {
    conversion = std::make_unique<ListingConversion>(
        input, output, kDefaultBufferSize, &findings);
    return 0;
  } catch (const EInOutError& error) {
    return error.ErrorCode();
  }
}

// Converts the next run of lines: 1 while there is more to do, 0 once the
// listing is whole, else the error code, negated.
EMSCRIPTEN_KEEPALIVE int tst2txt_convert_step() {
  try {
    if (conversion && conversion->Step()) return 1;
    conversion.reset();
    return 0;
  } catch (const EInOutError& error) {
    conversion.reset();
    return -error.ErrorCode();
  }
}

// What the last conversion found on its way, as JSON (FindingsJson).
EMSCRIPTEN_KEEPALIVE const char* tst2txt_findings() {
  return FindingsJson(findings, false);
}

// Starts checking a test file, whose bytes come in tst2txt_check_add.
EMSCRIPTEN_KEEPALIVE void tst2txt_check_begin() {
  checked = FindingLog(kCheckFindingsKept);
  check.emplace([](const Finding& finding) {
    if (checked.Count(finding.kind)) checked.Keep(finding);
  });
}

EMSCRIPTEN_KEEPALIVE void tst2txt_check_add(const char* bytes,
                                            std::size_t size) {
  check->Add(std::string_view(bytes, size));
}

// Ends the check; its findings as JSON (FindingsJson), each also with
// `excerpt`: the bytes of its line that an argument quotes, where that
// argument holds U+0001, for the page to decode in the charset chosen. They
// come in line order, as the check tells them; and the counts of the
// listing.
EMSCRIPTEN_KEEPALIVE const char* tst2txt_check_finish() {
  check->Finish();
  const ListingCounts counts = check->counts();
  check.reset();
  return FindingsJson(checked, true, &counts);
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

// Whether `size` bytes at `bytes`, a test file's start, hold a NUL byte
// that its findings do not explain: binary data, such as a picture or a
// program, rather than text of one byte a character. A UTF-16 or UTF-32
// file's NULs have a finding of their own.
EMSCRIPTEN_KEEPALIVE int tst2txt_looks_binary(const char* bytes,
                                              std::size_t size) {
  const std::string_view start(bytes, size);
  const std::optional<FindingKind> encoding =
      EncodingOf(start.substr(0, kEncodingBytes));
  return start.find('\0') != std::string_view::npos &&
         !(encoding && EncodingIsToldAlone(*encoding));
}

// The marks of the lines of `size` bytes at `bytes` (see MarkLines): an
// array of LineMark at the returned address, `count` of them, until the
// next call. `end` gets where reading stopped, `ctrl_z_line` the number of
// the line whose Ctrl-Z stopped it (0: none did).
EMSCRIPTEN_KEEPALIVE const LineMark* tst2txt_mark_lines(
    const char* bytes, std::size_t size, int whole_file, std::uint32_t* count,
    std::uint32_t* end, std::uint32_t* ctrl_z_line) {
  static LineMarks marks;
  marks = MarkLines(std::string_view(bytes, size), whole_file != 0);
  *count = static_cast<std::uint32_t>(marks.lines.size());
  *end = marks.end;
  *ctrl_z_line = marks.ctrl_z_line;
  return marks.lines.data();
}

// How the page reads the line marks (LineMarkLayoutJson).
EMSCRIPTEN_KEEPALIVE const char* tst2txt_line_mark_layout() {
  returned = LineMarkLayoutJson();
  return returned.c_str();
}

}  // extern "C"

// The one reader of a test file, for everyone who reads one: the
// conversion, the check and the page's line marks. LineReader splits the
// input into runs of lines (line ends and the Ctrl-Z are its), and this
// finds the markers of each line, whole or in pieces, and hands the line
// to its client, which tells the rules (rules.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "line_ends.h"
#include "line_reader.h"
#include "marked_line_walk.h"
#include "marker_scan.h"
#include "markers.h"

// Reads lines for a Client, which gives:
//   static constexpr WalkedLines kLines: which lines it is handed
//     (marked_line_walk.h); a line without a marker falls under no rule;
//   LongLine, which gathers what the client needs of a line longer than
//     the buffer: Add(piece), Clear();
//   bool WantsFirstLine(), then FirstLine(bytes): the first line, or as
//     much of it as the first run holds;
//   WalkCount* walked(): where the walk over a run counts its line ends;
//   StartRun(run, line_ends, offset): the lines told of next are in `run`
//     (empty for a long line, whose bytes are gone), after `line_ends`
//     line ends, at `offset` in the input;
//   Line(line, markers): a line whole (for kChecked, Line(line, markers,
//     line_ends, has_lf): the line ends before it in its run, and whether
//     it holds an LF);
//   LongLineEnds(long_line, markers):
//     a line that came in pieces, at its end;
//   EndRun(): before the run's bytes go.
template <typename Client>
class TestFileReader {
 public:
  // The LineReader is made of `reader_args`.
  template <typename... ReaderArgs>
  explicit TestFileReader(Client& client, ReaderArgs&&... reader_args)
      : lines_(std::forward<ReaderArgs>(reader_args)...), client_(client) {}

  LineReader& lines() { return lines_; }
  const LineReader& lines() const { return lines_; }
  // The line ends (CRs) of the lines handed over so far.
  std::uint64_t line_ends() const { return line_ends_; }
  // Where in the input the lines handed over end, with their line ends:
  // the start of the line being read.
  std::uint64_t end_of_lines() const {
    return in_long_line_ ? long_line_offset_ : lines_.offset();
  }

  // Reads the next run and hands its lines over; false as ReadRun is.
  bool Step() {
    LineReader::Run run;
    if (!lines_.ReadRun(&run)) return false;
    TakeRun(run);
    return true;
  }

 private:
  // A run is whole lines, but for a line longer than the buffer: its
  // pieces come first alone, and its end starts the next run.
  void TakeRun(const LineReader::Run& lines) {
    std::string_view run = lines.bytes;
    if (first_run_) {
      first_run_ = false;
      if (client_.WantsFirstLine())
        client_.FirstLine(run.substr(0, FirstLineEnd(run)));
    }
    if (in_long_line_) {
      const std::size_t end = FirstLineEnd(run);
      if (end == run.size()) {
        TakeLongLinePiece(run, lines.offset, lines.ends_line);
        line_ends_ += lines.ends_at_cr;
        return;
      }
      TakeLongLinePiece(run.substr(0, end), lines.offset, true);
      ++line_ends_;
      run.remove_prefix(LineStartAfter(run, end));
    } else if (!lines.ends_line) {
      TakeLongLinePiece(run, lines.offset, false);
      return;
    }
    line_ends_ += Walk(
        run, lines.offset +
                 static_cast<std::uint64_t>(run.data() - lines.bytes.data()));
    line_ends_ += lines.ends_at_cr;
  }

  // Returns the run's line ends. Never inlined: in TakeRun, the walk's
  // state would no longer fit in the registers, and a conversion would
  // slow by up to a tenth.
  [[gnu::noinline]] std::uint64_t Walk(std::string_view run,
                                       std::uint64_t offset) {
    client_.StartRun(run, line_ends_, offset);
    // The client itself, not this reader, is captured: the walk then
    // reaches it as directly as it would reach its own members.
    ForEachMarkedLine<Client::kLines>(
        run,
        [&client = client_](std::string_view line, const MarkerSet& found,
                            auto... checked) {
          client.Line(line, found, checked...);
        },
        client_.walked());
    client_.EndRun();
    return client_.walked()->line_ends;
  }

  void TakeLongLinePiece(std::string_view bytes, std::uint64_t offset,
                         bool ends_line) {
    if (!in_long_line_) long_line_offset_ = offset;
    in_long_line_ = true;
    long_markers_.Add(bytes);
    long_line_.Add(bytes);
    if (!ends_line) return;
    in_long_line_ = false;
    // Told of as a run of its own that holds no line end: its bytes are no
    // longer at hand, and its number is known.
    static constexpr char kLongLine[] = "";
    client_.StartRun(std::string_view(kLongLine, 0), line_ends_,
                     long_line_offset_);
    client_.LongLineEnds(long_line_, long_markers_.found());
    client_.EndRun();
    long_line_.Clear();
    long_markers_ = PieceMarkers<NoteMarkersIn>();
  }

  LineReader lines_;
  Client& client_;
  std::uint64_t line_ends_ = 0;  // CRs before the run being taken
  bool first_run_ = true;
  bool in_long_line_ = false;
  std::uint64_t long_line_offset_ = 0;
  PieceMarkers<NoteMarkersIn> long_markers_;
  typename Client::LongLine long_line_;
};

// What the rules did with each line of a test file, for showing the file
// beside its listing: the rule that took each line, where the text it
// copied starts, the question it went into, and what was dropped and why.
// The conversion itself never looks at a line without a marker; this takes
// every line from the same reader (test_file_reader.h), so it is meant for
// the part of a file that a page shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_cache.h"
#include "markers.h"
#include "rules.h"

// All fields are 32 bits, so that JavaScript reads an array of them as
// words, by the layout that LineMarkLayoutJson gives it. Offsets are from
// the start of the bytes given.
struct LineMark {
  std::uint32_t start;      // the line's first byte
  std::uint32_t size;       // its bytes, without the line end
  std::uint32_t text_from;  // where the copied text starts, from `start`
                            // (size when nothing is copied)
  std::uint32_t question;   // the question number it wrote or went into; 0
  Rule rule;                // kNone for a line no rule takes
  // What became of the title or question it went into; for a question
  // line whose question goes on past the bytes given, kNotSeenYet.
  QuestionDrop dropped;
};

static_assert(sizeof(LineMark) == 6 * sizeof(std::uint32_t),
              "a LineMark is words only, as LineMarkLayoutJson tells");

// How the page reads a LineMark, as JSON: {"words": 6, "fields": {"start":
// 0, "size": 1, ...}, "rules": [...], "dropped": [...]}, with each field's
// word and the name of each value of Rule and of QuestionDrop in the order of
// the values: ["none", "title", "boundary", "questionLine"] and ["no",
// "noText", "titleCameFirst", "neverClosed", "notSeenYet"]. The page takes
// it from here rather than writing the numbers again.
std::string LineMarkLayoutJson();

struct LineMarks {
  std::vector<LineMark> lines;
  // Where reading stopped: at a Ctrl-Z, which ends the input, or at the end
  // of the last whole line given.
  std::uint32_t end = 0;
  // The number of the line that holds that Ctrl-Z, counted from 1; 0 when
  // none does. It is the line after the last one marked when the Ctrl-Z
  // starts a line.
  std::uint32_t ctrl_z_line = 0;
};

// Marks the lines of `bytes`: the whole test file when `whole_file`, else
// its start, whose last unfinished line is left out and whose question
// still open at the end is kNotSeenYet rather than dropped. Questions are
// numbered from 1, as in the listing. Lines longer than `buffer_size` are
// read in pieces.
LineMarks MarkLines(std::string_view bytes, bool whole_file,
                    std::size_t buffer_size = kDefaultBufferSize);

// Compares the real conversion, read through the buffered path in a given
// shape, with the reference model.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_cache.h"
#include "findings.h"
#include "reference_model.h"

// How the bytes reach the converter: the size of its read and write buffers,
// the most bytes one read of the input hands out (as a pipe would), and
// whether the input is a disk file, whose loads are read full across those
// short reads.
struct ReadShape {
  std::size_t buffer_size;
  std::size_t piece_size;
  bool disk_file = false;
  // The conversion also gives its findings, compared with the model's.
  bool findings = false;
};

std::string Describe(const ReadShape& shape);

// A finding of the real conversion or check as the model tells it: its
// line, its name and, for a title that drops a question, where that began.
ReferenceFinding AsReferenceFinding(const Finding& finding);

// Shapes that put buffer and read boundaries everywhere a few lines can
// reach, plus the default buffer read whole and in small pieces, and a few
// as a disk file.
const std::vector<ReadShape>& TrickyReadShapes();

// Empty when the converter, read in `shape`, gives the model's listing for
// `test_file`, and with shape.findings the findings it promises to make on
// its way (see ListingConversion) as the model finds them; otherwise a
// description of the first difference.
std::string DifferenceFromModel(std::string_view test_file,
                                const ReadShape& shape);

// Empty when the check of `test_file`, fed `piece_size` bytes at a time
// and reading lines through a buffer of `buffer_size`,
// finds what the model finds, at the same lines; otherwise both lists.
std::string FindingsDifferenceFromModel(
    std::string_view test_file, std::size_t piece_size,
    std::size_t buffer_size = kDefaultBufferSize);

// Empty when the page's line marks of `test_file` (MarkLines, read through
// a buffer of `buffer_size`) are the model's; otherwise both.
std::string MarksDifferenceFromModel(std::string_view test_file,
                                     bool whole_file, std::size_t buffer_size);

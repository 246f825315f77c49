/*
 * Runs the converter, the full check and the line marking on bytes held in memory, and compares
 * what each gives with the reference model's answer for the same bytes. Each comparison turns the
 * real result into the model's own types, so that one equality test decides, and returns an empty
 * string for agreement or a printable report for a difference. The helpers up front cut and quote
 * bytes for those reports and bring both sides' findings into one form. The shapes vary only how
 * the bytes arrive, so the expected answer never depends on them.
 */
#include "differential.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "buffer_cache.h"
#include "converter.h"
#include "full_check.h"
#include "line_marks.h"
#include "memory_files.h"
#include "reference_model.h"

namespace {

// As a piece size, the largest value there is: no limit on what one read hands out.
constexpr std::size_t kWhole = std::string::npos;

// Printable bytes as they are, the rest as \xNN, cut short for a report.
std::string Quoted(std::string_view bytes) {
  constexpr std::size_t kShown = 120;
  std::ostringstream out;
  out << '"';
  // Unsigned, so that a byte from 0x80 up is not negative: c >> 4 stays within 0 to 15 as an index
  // into the digits. The byte 0x1A comes out as \x1A.
  for (unsigned char c : bytes.substr(0, kShown)) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out << c;
    } else {
      const char* digits = "0123456789ABCDEF";
      out << "\\x" << digits[c >> 4] << digits[c & 0xF];
    }
  }
  out << '"';
  if (bytes.size() > kShown) out << "... (" << bytes.size() << " bytes)";
  return out.str();
}

// The part of a listing from a little before `position` on.
std::string_view Around(std::string_view listing, std::size_t position) {
  constexpr std::size_t kBefore = 40;
  // Position 100 starts the excerpt at 60; 40 or less starts it at 0, where a plain subtraction
  // would wrap around.
  return listing.substr(position > kBefore ? position - kBefore : 0);
}

// Gives each finding as " line:name", such as " 3:title-in-question(begun at 1)". The leading
// space is part of every entry, and of " none", which is why the report labels end right at their
// colon.
std::string Listed(const std::vector<ReferenceFinding>& findings) {
  std::string list;
  for (const ReferenceFinding& finding : findings) {
    list += " " + std::to_string(finding.line) + ":" + finding.name;
    if (finding.begun_at != 0)
      list += "(begun at " + std::to_string(finding.begun_at) + ")";
  }
  return list.empty() ? " none" : list;
}

std::vector<ReferenceFinding> Named(const std::vector<Finding>& findings) {
  std::vector<ReferenceFinding> named;
  for (const Finding& finding : findings)
    named.push_back(AsReferenceFinding(finding));
  return named;
}

// The model's findings of the kinds a conversion makes on its way; LF line
// ends only where the conversion told them, and then only on line 1.
std::vector<ReferenceFinding> OnTheWay(std::string_view test_file,
                                       bool lf_told) {
  std::vector<ReferenceFinding> kept;
  for (ReferenceFinding& finding : ReferenceFindings(test_file)) {
    const std::string& name = finding.name;
    if (name == "unclosed-question" || name == "title-in-question" ||
        name == "ctrl-z" || name == "utf-16" || name == "utf-32" ||
        name == "utf-8-bom" ||
        (name == "lf-line-ends" && lf_told && finding.line == 1))
      kept.push_back(std::move(finding));
  }
  return kept;
}

// What a conversion keeps of `all`: the first of each kind, then, by
// name, how many there were of each ("NAME in all", the count as line).
std::vector<ReferenceFinding> AsLogged(std::vector<ReferenceFinding> all) {
  std::map<std::string, int> counts;
  std::vector<ReferenceFinding> kept;
  for (ReferenceFinding& finding : all) {
    // The count goes up for dropped findings too, so the totals added below cover all of them and
    // not just the kept ones.
    if (static_cast<std::uint64_t>(++counts[finding.name]) <=
        FindingLog::kKeptOfEachKind)
      kept.push_back(std::move(finding));
  }
  for (const auto& [name, count] : counts)
    kept.push_back({count, name + " in all"});
  return kept;
}

// Brings the real log into the form AsLogged gives the model's findings: the kept ones, then a
// total for each kind. Going through a map puts the totals in order of name, as there, whatever
// the order of kFindingKinds. Kinds with a count of zero are left out because the model's map
// holds only names that occurred.
std::vector<ReferenceFinding> Logged(const FindingLog& log) {
  std::vector<ReferenceFinding> all = Named(log.kept());
  std::map<std::string, int> counts;
  for (const FindingKind as_kind : kFindingKinds) {
    if (log.CountOf(as_kind) != 0)
      counts[std::string(NameOf(as_kind))] =
          static_cast<int>(log.CountOf(as_kind));
  }
  for (const auto& [name, count] : counts)
    all.push_back({count, name + " in all"});
  return all;
}

std::string ConversionFindingsDiffer(std::string_view test_file,
                                     const FindingLog& log,
                                     const ReadShape& shape) {
  const std::vector<ReferenceFinding> found = Logged(log);
  const bool lf_told = log.CountOf(FindingKind::kLfLineEnds) != 0;
  const std::vector<ReferenceFinding> expected =
      AsLogged(OnTheWay(test_file, lf_told));
  if (found == expected) return "";
  std::ostringstream out;
  out << "findings on the way differ (" << Describe(shape) << ")"
      << "\n  input:     " << Quoted(test_file)
      << "\n  converter:" << Listed(found)
      << "\n  model:    " << Listed(expected);
  return out.str();
}

}  // namespace

ReferenceFinding AsReferenceFinding(const Finding& finding) {
  return {static_cast<int>(finding.line), std::string(NameOf(finding.kind)),
          static_cast<int>(finding.other_line)};
}

std::string Describe(const ReadShape& shape) {
  std::ostringstream out;
  out << "buffer " << shape.buffer_size << ", reads of ";
  if (shape.piece_size == kWhole) {
    out << "any size";
  } else {
    out << shape.piece_size;
  }
  if (shape.disk_file) out << ", a disk file";
  if (shape.findings) out << ", with findings";
  return out.str();
}

const std::vector<ReadShape>& TrickyReadShapes() {
  static const std::vector<ReadShape> shapes = [] {
    std::vector<ReadShape> list;
    for (std::size_t buffer = 1; buffer <= 17; ++buffer) {
      // Only the reads of 3 bytes also compare findings; the other two piece sizes check the
      // listing alone.
      for (std::size_t piece : {kWhole, std::size_t{1}, std::size_t{3}})
        list.push_back({buffer, piece, false, piece == 3});
    }
    for (std::size_t buffer : {31, 32, 64, 255, 256, 257, 4096})
      list.push_back({buffer, kWhole});
    constexpr std::size_t kDefault = kDefaultBufferSize;
    for (std::size_t piece : {kWhole, std::size_t{1}, std::size_t{7}})
      list.push_back({kDefault, piece, false, true});
    // A disk file's loads, filled across short reads.
    for (std::size_t buffer : {3, 5, 16})
      list.push_back({buffer, std::size_t{2}, true});
    return list;
  }();
  return shapes;
}

std::string DifferenceFromModel(std::string_view test_file,
                                const ReadShape& shape) {
  MemoryInputFile input(test_file, shape.piece_size, shape.disk_file);
  MemoryOutputFile output;
  FindingLog findings;
  // The conversion is a temporary, gone at the end of this statement, before the output is read.
  // Without shape.findings it gets a null log.
  ListingConversion(input, output, shape.buffer_size,
                    shape.findings ? &findings : nullptr)
      .ToEnd();
  const std::string expected = ReferenceListing(test_file);
  const std::string& actual = output.bytes();
  // Findings are compared only once the listings agree, so a report of differing listings says
  // nothing about them.
  if (actual == expected)
    return shape.findings ? ConversionFindingsDiffer(test_file, findings, shape)
                          : "";

  // With both ends given, mismatch stops at the end of the shorter listing: "1.  a" against "1.
  // ab" differs at byte 5. The offset is therefore never past the end of either, as the substr in
  // Around requires.
  const std::size_t first =
      static_cast<std::size_t>(std::mismatch(actual.begin(), actual.end(),
                                             expected.begin(), expected.end())
                                   .first -
                               actual.begin());
  std::ostringstream out;
  out << "listings differ (" << Describe(shape) << ") at byte " << first
      << "\n  input:     " << Quoted(test_file)
      << "\n  converter: " << Quoted(Around(actual, first))
      << "\n  model:     " << Quoted(Around(expected, first));
  return out.str();
}

std::string FindingsDifferenceFromModel(std::string_view test_file,
                                        std::size_t piece_size,
                                        std::size_t buffer_size) {
  std::vector<Finding> findings;
  FullCheck check([&](const Finding& finding) { findings.push_back(finding); },
                  buffer_size);
  // Ten bytes in pieces of 7 are added as 7 and then 3. An empty file adds nothing and goes
  // straight to Finish. A piece_size of 0 would never end the loop.
  for (std::size_t at = 0; at < test_file.size(); at += piece_size)
    check.Add(test_file.substr(at, piece_size));
  check.Finish();
  const std::vector<ReferenceFinding> found = Named(findings);
  const std::vector<ReferenceFinding> expected = ReferenceFindings(test_file);
  // The lists must agree in order as well as in content; the model sorts by line, then by the
  // kind's place in kFindingKindRows.
  if (found == expected) return "";
  std::ostringstream out;
  out << "findings differ (reads of " << piece_size << ", buffer "
      << buffer_size << ")"
      << "\n  input: " << Quoted(test_file) << "\n  check:" << Listed(found)
      << "\n  model:" << Listed(expected);
  return out.str();
}

namespace {

// Writes each mark in brackets, then where reading ended and the line of the Ctrl-Z, which the
// model leaves at its default when there is none.
std::string Listed(const ReferenceLineMarks& marks) {
  std::ostringstream out;
  for (const ReferenceLineMark& mark : marks.lines)
    out << " [" << mark.start << "+" << mark.size << " from " << mark.text_from
        << " q" << mark.question << " rule " << mark.rule << " dropped "
        << mark.dropped << "]";
  out << " end " << marks.end << " ctrl-z line " << marks.ctrl_z_line;
  return out.str();
}

}  // namespace

std::string MarksDifferenceFromModel(std::string_view test_file,
                                     bool whole_file, std::size_t buffer_size) {
  const LineMarks marks = MarkLines(test_file, whole_file, buffer_size);
  ReferenceLineMarks found;
  // The casts compare bare numbers, so the values behind rule and dropped have to be those
  // ReferenceMarks writes: rule 1 for a title, 2 for a question's boundary, 3 for a question line,
  // and dropped from 0 to 4. Renumbering on one side alone shows up here as a difference.
  for (const LineMark& mark : marks.lines)
    found.lines.push_back(
        {mark.start, mark.size, mark.text_from, static_cast<int>(mark.question),
         static_cast<int>(mark.rule), static_cast<int>(mark.dropped)});
  found.end = marks.end;
  found.ctrl_z_line = static_cast<int>(marks.ctrl_z_line);
  const ReferenceLineMarks expected = ReferenceMarks(test_file, whole_file);
  if (found == expected) return "";
  std::ostringstream out;
  out << "line marks differ (" << (whole_file ? "whole file" : "its start")
      << ", buffer " << buffer_size << ")"
      << "\n  input: " << Quoted(test_file) << "\n  page: " << Listed(found)
      << "\n  model:" << Listed(expected);
  return out.str();
}

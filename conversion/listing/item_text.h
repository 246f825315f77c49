// Text in chunks, for what outgrows the listing's buffer: an item (a title,
// or the text of a question), or the text of a line that comes in pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "squeezing_copy.h"

// An item text as the conversion gathers it: squeezed as it is appended,
// and held in chunks rather than one string. A string that doubles its
// room as it grows holds a long text twice over at its last growth; the
// chunks hold a question of any length within its own size and one chunk,
// and a large page besides for each time it took another text's chunks
// (see AppendInChunks). The first chunk is small and kept from one item to
// the next, so the usual short item is appended with no allocation at all.
class ItemText {
 public:
  ItemText();

  // Appends `more`, keeping the text free of two spaces in a row: the
  // result is SqueezeSpaces(text + more).
  void Append(std::string_view more) { Append(more, 0, false); }
  // Appends `line` from index `from` on (nothing when it is shorter):
  // the text of a title line.
  void AppendFrom(std::string_view line, std::size_t from) {
    Append(line, from, false);
  }
  // Appends a space and `line` from index `from` on: the text of a
  // question line, joined to the question.
  void AppendLineFrom(std::string_view line, std::size_t from) {
    Append(line, from, true);
  }
  // Appends the other text, squeezed at the join, and empties it. Its
  // chunks beyond the first are taken over, not copied: a text of hundreds
  // of megabytes changes hands at the cost of a few pointers.
  void Take(ItemText& other);
  // Done for every item: inline, and the chunks beyond the first let go.
  void Clear() {
    if (chunks_.size() != 1) chunks_.resize(1);
    chunks_.front().size = 0;
    ends_in_space_ = false;
    chunks_begun_ = 0;
  }

  bool empty() const { return chunks_.front().size == 0; }
  // True when the text holds a character other than the space.
  bool HasText() const;
  // A text with no two spaces in a row in one chunk, the usual case.
  bool single() const { return chunks_.size() == 1; }
  std::string_view first() const { return View(chunks_.front()); }

  // Calls visit(bytes) for each chunk's bytes, in order.
  template <typename Visit>
  void ForEachChunk(Visit&& visit) const {
    for (const Chunk& chunk : chunks_) visit(View(chunk));
  }

 private:
  // Gives a chunk's bytes back the way they came.
  struct FreeChunk {
    bool large_pages;  // else from new[]; false in a chunk made empty
    void operator()(char* bytes) const;
  };
  struct Chunk {
    std::unique_ptr<char[], FreeChunk> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;  // kSqueezeSlack more is allocated
  };
  static std::string_view View(const Chunk& chunk) {
    return std::string_view(chunk.bytes.get(), chunk.size);
  }
  static Chunk NewFirstChunk();
  static Chunk NewLaterChunk(bool large_pages);
  void Append(std::string_view line, std::size_t from, bool space_first);
  void AppendInChunks(std::string_view more);

  std::vector<Chunk> chunks_;  // never empty; only the last one grows
  bool ends_in_space_ = false;
  // The chunks this text began itself since it was last emptied or took
  // another's (see AppendInChunks).
  std::size_t chunks_begun_ = 0;
};

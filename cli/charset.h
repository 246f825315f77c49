// The character set that test files are written in, decoded into UTF-8 by
// the system's own converters: iconv on POSIX systems, the code pages of
// MultiByteToWideChar on Windows. Which ones, by which names, is the
// table's (charset_table.h), the same on every system.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Turns a charset's bytes into UTF-8, a piece at a time, from the start of
// a character on. One per stream: it keeps what the charset's state needs.
class Decoder {
 public:
  virtual ~Decoder() = default;

  enum class Stop {
    kInputEnd,    // all of the input is decoded
    kOutputFull,  // the next character may not fit in the room left
    kIncomplete,  // the input ends inside a character
    kInvalid,     // the next byte begins no character of the charset
  };

  // Decodes from *in towards in_end into *out towards out_end, moving both
  // past what it has done, until one of the stops. Always moves on when
  // there are at least kMinRoom bytes of room and a whole character.
  virtual Stop Decode(const char** in, const char* in_end, char** out,
                      char* out_end) = 0;

  // Writes what the decoder still holds back at the end of the input.
  // Returns kInputEnd, or kOutputFull to be called again with more room.
  virtual Stop Finish(char** out, char* out_end) = 0;

  static constexpr std::size_t kMinRoom = 64;
};

class Charset {
 public:
  virtual ~Charset() = default;

  // The charset named `name` ("windows-1251", "cp866", "koi8-u", "utf-8",
  // ..., as the table has them). Returns nullptr, with the reason naming
  // it in *error, for a name the table does not know, a charset that the
  // conversion cannot be decoded in, or one the system lacks.
  static std::unique_ptr<Charset> Find(const std::string& name,
                                       std::string* error);

  // Throws EInOutError(kNotEnoughMemory) when the system has no room for it.
  virtual std::unique_ptr<Decoder> NewDecoder() const = 0;
};

struct CharsetEntry;

// The platform's half of Find: the system's converter for a charset that
// the table takes.
std::unique_ptr<Charset> FindSystemCharset(const CharsetEntry& entry,
                                           std::string* error);

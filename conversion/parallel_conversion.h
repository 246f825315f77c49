// The rest of a large file converted on two threads at once. Either thread
// takes what there is to do: to write the next run of lines once it is
// converted, or else to read another run and convert it on its own (see
// RunConversion). A thread that is held up, its processor busy with other
// work, holds up only the writing of its run: the other goes on reading and
// converting the runs after it, as far as the reader's buffers allow. Each
// thread converts what it read, so the bytes are in its own processor's
// cache.
//
// A line longer than the buffer, which comes in pieces, has to be gathered
// in order: at the first piece no more is read, and once the runs before
// it are written the thread that writes converts the rest of the file
// alone.
#pragma once

#include "item_text.h"
#include "line_reader.h"
#include "listing_writer.h"
#include "rules.h"

class OutputFile;

// Converts what is left of `lines` into `listing`, going on from
// `conversion`, which stands at a line start. Throws what reading or
// writing threw, after writing all the runs before the failure.
void ConvertRestInParallel(LineReader& lines, ListingWriter& listing,
                           OutputFile& output,
                           const Conversion<ListingWriter>& conversion);

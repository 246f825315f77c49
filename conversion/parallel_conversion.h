// The rest of a large file converted on two threads at once: by turns,
// each reads the next run of lines, converts it on its own
// (see RunConversion) while the other reads and converts the next, and
// writes it when the runs before it are written. Each thread reads what it
// converts, so the bytes stay in its own processor's cache.
//
// A line longer than the buffer, which comes in pieces, has to be gathered
// in order: at the first piece the thread that read it waits for the runs
// before it to be written and converts the rest of the file alone.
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

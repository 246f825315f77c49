// Marks an English text for the command line's catalogues (po/) where it
// is written, below the layer that translates: xgettext finds it by this
// name (scripts/update-po), and the code above translates it where it is
// shown. The text itself is unchanged, so the Windows program and the page
// use it as it is.
#pragma once

#define N_(text) text

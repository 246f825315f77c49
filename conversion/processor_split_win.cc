// The split on Windows: nothing. Sharing one processor while another idles
// was seen on Linux, whose scheduler the split works around; on Windows the
// threads are left where its scheduler puts them.
#include "processor_split.h"

struct ProcessorSplit::Before {};

ProcessorSplit::ProcessorSplit(std::thread& /*helper*/) {}

ProcessorSplit::~ProcessorSplit() = default;

#pragma once

#include <sys/types.h>

namespace lexibox::bench {

// Processor time of every thread of a running process so far, in seconds.
double processorSeconds(pid_t pid);

// The peak resident size of a running process, in KiB (VmHWM), or 0.
long peakResidentKiB(pid_t pid);

// How often every thread of a running process so far gave up the processor of
// its own accord (to wait), from the kernel's voluntary_ctxt_switches.
long long voluntarySwitches(pid_t pid);

}  // namespace lexibox::bench

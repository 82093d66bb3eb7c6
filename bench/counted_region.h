// The measured part of a callgrind-counted driver: run under
// bench/callgrind_count.sh, only what lies between begin and end is counted.
#pragma once

#include <cstdio>

#include <valgrind/callgrind.h>

namespace nurax::bench {

// Collection starts switched off (--collect-atstart=no), so each toggle
// opens or closes the counted part; outside valgrind both do nothing.
inline void begin_counted() { CALLGRIND_TOGGLE_COLLECT; }
inline void end_counted() { CALLGRIND_TOGGLE_COLLECT; }

// The script divides the counted instructions by the units reported here.
inline void report_units(long long units, const char* unit) { std::printf("units %lld %s\n", units, unit); }
// Other figures, passed through as they are.
inline void report(const char* name, double value) { std::printf("%s %.1f\n", name, value); }

}  // namespace nurax::bench

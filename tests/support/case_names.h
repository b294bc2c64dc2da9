// Parameterised cases shown by their own name, in test names and failure messages alike,
// instead of their raw bytes (which differ from one build to the next).
#pragma once
#include <ostream>

// After a case struct with a `const char *name` field, in the struct's own namespace.
#define PRINT_BY_NAME(Case)                                                                        \
    [[maybe_unused]] inline void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

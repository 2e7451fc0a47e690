#pragma once
// yaml-cpp, included once for engine/data. GCC 12 reports dangling pointers inside yaml-cpp's
// node lookups that are not there (its temporaries live to the end of the full expression).

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
#include <yaml-cpp/yaml.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

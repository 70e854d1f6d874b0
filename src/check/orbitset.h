#pragma once

#include "orbit/orbiterror.h"

#include <cstdint>
#include <string_view>

// A set as the orbit report hands it to its writers: what names it in the output.
struct SOrbitSet {
    std::string_view source;  // the file as messages name it
    std::uint64_t lineNumber; // the file's line number of the set's first line
    long long catalog;        // -1 when the field is faulty
    std::string_view name;    // as it may be shown; empty without a name line
    std::string_view format;  // "tle", "omm"
    long long noradCatId;     // the JSON record's "norad_cat_id" (-1: null)
};

// Where the model stopped giving a set's states.
struct SOrbitStop {
    double minutes;
    SOrbitError error;
};

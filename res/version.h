#pragma once

// The version record of the program.
namespace orvanta_version {
constexpr const char* kFileVersion = "1.0.0.1";
} // namespace orvanta_version

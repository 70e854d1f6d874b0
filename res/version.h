#pragma once

// The version record of the program.
namespace orvanta_version {
constexpr const char* kFileVersion = "1.0.0.1";
constexpr const char* kProductVersion = "1.0.0.1";
constexpr const char* kProductName = "Orvanta";
constexpr const char* kFileDescription = "Orvanta";
constexpr const char* kInternalName = "Orvanta.exe";
constexpr const char* kOriginalFilename = "Orvanta.exe";
constexpr const char* kCompanyName = "Velmor sat software";
constexpr const char* kLanguage = "English (United States)";
} // namespace orvanta_version

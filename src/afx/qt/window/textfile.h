#pragma once

#include <cstddef>
#include <string>

// A text file read whole for a reader of UTF-8: well-formed UTF-8 as it stands (its
// byte-order mark dropped), any other bytes as Windows-1252, so every byte reads as some
// character. False, with the system's reason in strWhy ("No such file or directory", "is
// not a regular file", ...), when the file cannot be read or is larger than nMaxBytes;
// only a regular file is opened, so a FIFO never holds the caller.
bool AfxReadTextFile(const std::string& strPath, std::size_t nMaxBytes, std::string& strUtf8,
                     std::string& strWhy);

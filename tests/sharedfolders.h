#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

// Two users and their folders, for the tests of links planted in a folder that others share:
// a sticky folder anyone may write, as /tmp, and the user's own folder. Setting them up
// takes root, as acting as either user does.
namespace sharedfolders {

inline constexpr uid_t kUser = 65534;
inline constexpr uid_t kOther = 65533;

struct SFolders {
    std::filesystem::path shared;
    std::filesystem::path home;
    bool owned; // whether home could be given to kUser
};

// Makes base/shared and base/home, owned by kUser.
inline SFolders Make(const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    const SFolders folders{base / "shared", base / "home", false};
    fs::create_directories(folders.shared);
    fs::create_directories(folders.home);
    fs::permissions(folders.shared, fs::perms::all | fs::perms::sticky_bit);
    return {folders.shared, folders.home, ::chown(folders.home.c_str(), kUser, kUser) == 0};
}

} // namespace sharedfolders

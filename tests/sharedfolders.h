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

// Who owns a link in the shared folder, and whether a program run by kUser follows it: the
// one rule that every writer (the dialog's Save, the checker's repair in place) is held to.
struct SLinkOwner {
    uid_t owner;
    bool followed;
};
inline constexpr SLinkOwner kLinkOwners[] = {
    {kOther, false}, // planted by another user: refused
    {kUser, true},   // the user's own
    {0, true},       // the folder's owner's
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

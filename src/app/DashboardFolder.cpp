/*
 * Finds and seeds the user's dashboards folder. Prepare leaves alone any entry that already has
 * the folder's name. Only when it has just made the folder does it copy the ".dsh" files from
 * GetShippedFolder into it. A test may redirect that source through a process-wide string.
 */
#include "app/DashboardFolder.h"

#include "util/AppFolders.h"
#include "util/EventLog.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char kExtension[] = ".dsh";

std::string& ShippedFolderOverride()
{
    // A function-local static, so the override exists on first use; empty means the program data
    // folder is used.
    static std::string folder;
    return folder;
}

} // namespace

std::string CDashboardFolder::GetShippedFolder()
{
    const std::string& chosen = ShippedFolderOverride();
    return chosen.empty() ? g_AppFolders.GetProgramDataFolder() + "dashboards/" : chosen;
}

void CDashboardFolder::SetShippedFolder(std::string folder)
{
    ShippedFolderOverride() = std::move(folder);
}

std::string CDashboardFolder::Prepare()
{
    const std::string folder = g_AppFolders.GetDataPath("", "") + "dashboards";
    std::error_code code;
    // symlink_status is used so that a link, even a dangling one, counts as present and is left in
    // place. If the status cannot be read, the entry counts as missing and creation is tried.
    if (fs::exists(fs::symlink_status(folder, code)))
        return folder + "/";
    if (!fs::create_directory(folder, code)) {
        g_EventLog.Error(VLOG_PLACE, "CDashboardFolder::Prepare", folder + " could not be made: " + code.message());
        return folder + "/";
    }
    // Seeding happens only right after creation. A folder the user already has gets nothing copied
    // into it.
    CopyMissing(GetShippedFolder(), folder);
    return folder + "/";
}

int CDashboardFolder::CopyMissing(const std::string& from, const std::string& to)
{
    int copied = 0;
    std::error_code code;
    // A source that cannot be listed, or an error part way through the walk, ends the loop
    // quietly; the count so far is returned.
    for (fs::directory_iterator entry(from, code), end; !code && entry != end; entry.increment(code)) {
        const fs::path& source = entry->path();
        std::error_code fileCode;
        // The extension must be exactly ".dsh", compared as written, and only regular files are
        // copied.
        if (source.extension() != kExtension || !entry->is_regular_file(fileCode))
            continue;
        // skip_existing: a file of the user's is never written over.
        if (fs::copy_file(source, fs::path(to) / source.filename(), fs::copy_options::skip_existing, fileCode))
            ++copied;
        else if (fileCode)
            g_EventLog.Error(VLOG_PLACE, "CDashboardFolder::CopyMissing",
                             source.string() + " could not be copied: " + fileCode.message());
    }
    return copied;
}

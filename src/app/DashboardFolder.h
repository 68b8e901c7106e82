#pragma once
// The user's dashboards: the "dashboards" folder of the program's documents folder. The
// program makes it when it is missing and then copies the shipped default dashboards into it,
// so a new user starts with them. A folder that exists is left as the user keeps it: no file
// of the user's is written over, and a default the user deleted stays deleted.
#include <string>

class CDashboardFolder
{
public:
    // The folder's path, ending in "/"; made, and given the shipped dashboards, when missing.
    // A folder that cannot be made (or a file in its place) still gives its path: what is
    // read from it or written to it then fails and is reported.
    static std::string Prepare();

    // Where the shipped dashboards lie: "dashboards" of the program's data folder, unless a
    // test points elsewhere (an empty folder restores that).
    static std::string GetShippedFolder();
    static void SetShippedFolder(std::string folder);

    // Copies every ".dsh" file of from that to lacks into to; the number copied.
    static int CopyMissing(const std::string& from, const std::string& to);
};

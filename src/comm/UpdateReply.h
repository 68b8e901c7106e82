#pragma once
// The update server's answer to the update query, and the installer it offers. Only the first
// 1024 bytes of an answer count, up to its first zero byte, however the network splits them;
// the offer is the first "update" element among the root's children that names this program.
#include <cstddef>
#include <string>

class CUpdateReply
{
public:
    static constexpr size_t kMaxBytes = 1024;

    struct Offer
    {
        std::string installerUrl;
        // The version part of the installer's name: "…/Velmora_3.4.5.1.exe" gives "3.4.5.1".
        std::string versionText;
    };

    // Takes the next bytes of the answer; returns how many it kept, fewer than n once the
    // answer is full.
    size_t Append(const char* bytes, size_t n);
    bool IsFull() const { return m_bytes.size() >= kMaxBytes; }
    // How many bytes arrived (at most kMaxBytes); a zero byte among them counts.
    size_t GetByteCount() const { return m_bytes.size(); }
    // The answer's text: up to its first zero byte.
    std::string GetText() const;

    // The installer offered for the program of that name (compared without case); false when
    // the answer is no XML or names none.
    bool FindInstaller(const std::string& programName, Offer& offer) const;
    // The text between the URL's last "_" and the last "." after it; without a "_" the URL up
    // to its last ".".
    static std::string VersionTextOfUrl(const std::string& url);

private:
    std::string m_bytes;
};

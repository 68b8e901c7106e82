/*
 * Checks the update-check pieces: how CVersionNumber orders versions, how CUpdateReply buffers a
 * reply that arrives in chunks and picks this program's installer out of its XML, and which URLs
 * CHttpTransfer::IsWebUrl accepts. Each test walks a table of cases and tags every expectation
 * with the case's text, so one run reports all mismatches.
 */
#include "comm/UpdateReply.h"
#include "comm/HttpTransfer.h"
#include "comm/VersionNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VersionNumber, ComparesPartByPartFromTheLeft)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
        bool newer; // left > right
    };
    const Case cases[] = {
        {"3.4.4.28", "Velmora Version 3.4.4.28", true, false},
        // The first part that differs decides: a larger third part wins over a smaller fourth.
        {"3.4.5.0", "Velmora Version 3.4.4.28", false, true},
        {"3.4.5.28", "3.4.4.28", false, true},
        {"3.4.5.1", "3.4.4.28", false, true},
        {"3.4.4.29", "3.4.4.28", false, true},
        {"3.4.4.27", "3.4.4.28", false, false},
        {"3.3.9.99", "3.4.0.0", false, false},
        {"10.0", "9.99.99.99", false, true},
        // Missing parts are 0, a fifth part is ignored, a part without a leading number is 0.
        {"3.4", "3.4.0.0", true, false},
        {"3.4.4.28.9", "3.4.4.28", true, false},
        {"x.4.4y.28", "0.4.4.28", true, false},
        {"", "0.0.0.0", true, false},
        {"99999999999.1", "2147483647.1", true, false},
        {"http://u.example/Velmora5", "0", true, false},
    };
    for (const Case& c : cases) {
        const CVersionNumber left(c.left);
        const CVersionNumber right(c.right);
        EXPECT_EQ(left == right, c.equal) << c.left << " == " << c.right;
        EXPECT_EQ(left != right, !c.equal) << c.left << " != " << c.right;
        EXPECT_EQ(left > right, c.newer) << c.left << " > " << c.right;
        // No pair may be newer in both directions, so > stays asymmetric even when all parts are
        // equal.
        EXPECT_FALSE(left > right && right > left) << c.left << " and " << c.right;
    }
    const CVersionNumber running("Velmora Version 3.4.4.28");
    EXPECT_EQ(running.GetPart(0), 3);
    EXPECT_EQ(running.GetPart(3), 28);
}

TEST(UpdateReply, KeepsTheFirst1024BytesUpToTheFirstZeroByteHoweverTheyArrive)
{
    const std::string offer = "<r><update name='Velmora' url='http://u.example/Velmora_3.4.5.0.exe'/></r>";
    // Padding brings the offer up to exactly kMaxBytes, so cases can end exactly on the limit or
    // just past it.
    const std::string padding(CUpdateReply::kMaxBytes - offer.size(), ' ');
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string text;
        size_t byteCount;
    };
    // byteCount counts bytes taken, not text kept. In "cut at a zero byte" the text stops at the
    // zero, yet all offer.size() + 5 bytes are taken. A zero past the limit is never taken at all.
    const Case cases[] = {
        {"the offer", offer, offer, offer.size()},
        {"cut at a zero byte", offer + std::string(1, '\0') + "<r/>", offer, offer.size() + 5},
        {"exactly full", offer + padding, offer + padding, CUpdateReply::kMaxBytes},
        {"over 1024 bytes", offer + padding + "<more/>", offer + padding, CUpdateReply::kMaxBytes},
        {"a zero byte first", std::string(1, '\0') + offer, "", offer.size() + 1},
        {"a zero byte beyond 1024", offer + padding + std::string(1, '\0'), offer + padding, CUpdateReply::kMaxBytes},
    };
    for (const Case& c : cases) {
        // Feeding each case in pieces of 1, 7, 1023 and 1024 bytes, and all at once, shows the
        // result does not depend on where chunk boundaries fall.
        for (const size_t piece : {size_t(1), size_t(7), size_t(1023), size_t(1024), c.bytes.size()}) {
            CUpdateReply reply;
            size_t kept = 0;
            for (size_t offset = 0; offset < c.bytes.size(); offset += piece) {
                const size_t n = std::min(piece, c.bytes.size() - offset);
                const size_t taken = reply.Append(c.bytes.data() + offset, n);
                kept += taken;
                // Append returns how many bytes it took, and fewer than offered means the buffer
                // is full.
                if (taken < n)
                    break;
            }
            EXPECT_EQ(reply.GetText(), c.text) << c.what << " in pieces of " << piece;
            EXPECT_EQ(reply.GetByteCount(), c.byteCount) << c.what << " in pieces of " << piece;
            EXPECT_EQ(kept, c.byteCount) << c.what << " in pieces of " << piece;
            // IsFull holds only when exactly kMaxBytes were taken.
            EXPECT_EQ(reply.IsFull(), c.byteCount == CUpdateReply::kMaxBytes) << c.what;
        }
    }
}

TEST(UpdateReply, OffersTheFirstInstallerOfThisProgramAmongTheRootsChildren)
{
    struct Case
    {
        const char* what;
        const char* reply;
        bool found;
        const char* url;
        const char* version;
    };
    // Only direct children of the root count. The element must be update and the name must equal
    // the program name, both without regard to case, and the first match wins.
    const Case cases[] = {
        {"others listed first",
         "<updates><update name='Tuner Flash' url='http://u.example/Flash_9.9.9.9.exe'/><other name='Velmora' "
         "url='http://u.example/x_8.0.exe'/><update name='Velmora' url='http://u.example/Velmora_3.4.5.1.exe'/>"
         "<update name='Velmora' url='http://u.example/Velmora_3.5.exe'/></updates>",
         true, "http://u.example/Velmora_3.4.5.1.exe", "3.4.5.1"},
        {"name and element in capitals", "<r><UPDATE name='VELMORA' url='http://u.example/V_3.4.5.28.exe'/></r>", true,
         "http://u.example/V_3.4.5.28.exe", "3.4.5.28"},
        {"a URL without _", "<r><update name='velmora' url='http://u.example/setup.2.exe'/></r>", true,
         "http://u.example/setup.2.exe", "http://u.example/setup.2"},
        {"the last _ counts", "<r><update name='Velmora' url='http://u.example/my_dir/Velmora_3.4.5.1'/></r>", true,
         "http://u.example/my_dir/Velmora_3.4.5.1", "3.4.5"},
        {"no url", "<r><update name='Velmora'/></r>", true, "", ""},
        {"deeper than the root's children",
         "<r><list><update name='Velmora' url='http://u.example/Velmora_9.0.exe'/></list></r>", false, "", ""},
        {"another program only", "<r><update name='Velmora Pro' url='http://u.example/P_9.0.exe'/></r>", false, "", ""},
        {"no name", "<r><update url='http://u.example/Velmora_9.0.exe'/></r>", false, "", ""},
        {"no XML", "Service Unavailable", false, "", ""},
        {"nothing", "", false, "", ""},
    };
    // The version text is the URL after its last underscore, with everything from the last dot cut
    // off. Without an underscore this leaves the whole URL minus its extension.
    for (const Case& c : cases) {
        CUpdateReply reply;
        reply.Append(c.reply, strlen(c.reply));
        // When nothing matches, both fields of offer must stay empty.
        CUpdateReply::Offer offer;
        EXPECT_EQ(reply.FindInstaller("Velmora", offer), c.found) << c.what;
        EXPECT_EQ(offer.installerUrl, c.url) << c.what;
        EXPECT_EQ(offer.versionText, c.version) << c.what;
    }
}

TEST(HttpTransfer, FetchesOnlyHttpAndHttpsUrlsWithoutBlanks)
{
    // Only http and https, in any case, followed by a host, pass. A space, a control character or
    // a byte above ASCII anywhere rejects the URL.
    const std::pair<const char*, bool> cases[] = {
        {"http://u.example/Velmora_3.4.5.0.exe", true},
        {"HTTPS://u.example:8443/a/Velmora_3.4.5.0.exe?x=1", true},
        {"http://127.0.0.1:8080/", true},
        {"http://u.example/Velmora 3.4.5.0.exe", false},
        {" http://u.example/Velmora_3.4.5.0.exe", false},
        {"http://u.example/Velmora_3.4.5.0.exe\n", false},
        {"http://u.example/Velmora_\xC3\xA9.exe", false},
        {"file:///etc/passwd", false},
        {"ftp://u.example/Velmora_3.4.5.0.exe", false},
        {"gopher://u.example/", false},
        {"/Velmora_3.4.5.0.exe", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [url, fetched] : cases)
        EXPECT_EQ(CHttpTransfer::IsWebUrl(url), fetched) << url;
    // A URL over 3000 characters long is refused even though each of its characters is allowed.
    EXPECT_FALSE(CHttpTransfer::IsWebUrl("http://u.example/" + std::string(3000, 'a')));
}

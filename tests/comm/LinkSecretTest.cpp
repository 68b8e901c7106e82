#include "comm/LinkSecret.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string WriteKeyFile(const ScopedTempDir& folder, const std::string& content)
{
    const std::string path = folder.Path() + "/velmora.keys";
    std::ofstream(path) << content;
    return path;
}

TEST(LinkSecret, IsReadFromTheKeyFile)
{
    ScopedTempDir folder;
    const std::string path =
        WriteKeyFile(folder, "# keys\nlink_secret = 000102030405060708090A0B0C0D0E0F1011121314151617\n");
    LinkSecret secret{};
    std::string error;
    ASSERT_TRUE(LoadLinkSecret(path, secret, error)) << error;
    for (size_t n = 0; n < secret.size(); ++n)
        EXPECT_EQ(secret[n], n);
}

TEST(LinkSecret, MissingOrMalformedEntriesFailWithoutShowingValues)
{
    ScopedTempDir folder;
    const std::string shortValue = "link_secret = 0001020304\n";
    const std::string cases[] = {"storage_key = 00\n", shortValue, "link_secret = 0G\n"};
    for (const std::string& content : cases) {
        LinkSecret secret{};
        std::string error;
        EXPECT_FALSE(LoadLinkSecret(WriteKeyFile(folder, content), secret, error)) << content;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("0001020304"), std::string::npos);
    }
    LinkSecret secret{};
    std::string error;
    EXPECT_FALSE(LoadLinkSecret(folder.Path() + "/missing.keys", secret, error));
}

// The shipped key file holds the secret the program and the tuner share.
TEST(LinkSecret, TheShippedKeyFileHasOne)
{
    LinkSecret secret{};
    std::string error;
    ASSERT_TRUE(LoadLinkSecret(VELMORA_SHIPPED_KEY_FILE, secret, error)) << error;
    EXPECT_NE(secret, LinkSecret{});
}

} // namespace

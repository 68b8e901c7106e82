/*
 * Tests CKeyFile and LoadStorageKeys. CKeyFile loads a text file of lines of the form "name =
 * hexadecimal digits" and hands out each entry's bytes by name, for a required length.
 * LoadStorageKeys builds a CStorageKeys from three such entries. A load fails as a whole on the
 * first bad line, and GetLastError then reports the line number without the value. The last test
 * checks that SetStorageKeys installs one storage cipher for the process from any thread and
 * refuses different keys afterwards.
 */
#include "util/KeyFile.h"
#include "TestStorageKeys.h"
#include "TestSupport.h"
#include "util/StorageKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// 80 hex digits make 40 bytes, the storage key length the loader requires.
const char kGoodKey[] = "4142434445464748494A4B4C4D4E4F5051525354"
                        "80828486888A8C8E90929496989A9C9EA0A2A4A6";

std::string WriteKeyFile(const ScopedTempDir& folder, const std::string& text)
{
    // Each call overwrites the same file name in the folder it is given.
    const std::string path = folder.Path() + "/velmora.keys";
    std::ofstream(path) << text;
    return path;
}

std::string GoodKeyFileText()
{
    // Mixes leading spaces, spaces around '=' or none at all, a CRLF line end, lower and upper
    // case hex, an indented comment and a blank line, so one load covers all the tolerated
    // layouts.
    return std::string("# comment\n\n  storage_key = ") + kGoodKey +
           "\r\nstorage_mask_left=0a0B0c0D\n\t# indented comment\nstorage_mask_right = F00DBEEF\n";
}

} // namespace

TEST(KeyFile, ReadsNamedHexEntriesAndIgnoresCommentsAndBlankLines)
{
    ScopedTempDir folder;
    CKeyFile file;
    ASSERT_TRUE(file.Load(WriteKeyFile(folder, GoodKeyFileText()))) << file.GetLastError();

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(file.GetBytes("storage_mask_left", 4, bytes));
    // Digits pair into bytes in order, most significant first, whatever the letter case: 0a0B0c0D
    // gives 0x0A 0x0B 0x0C 0x0D.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0x0B, 0x0C, 0x0D}));
    ASSERT_TRUE(file.GetBytes("storage_key", 40, bytes));
    EXPECT_EQ(bytes[0], 0x41);
    EXPECT_EQ(bytes[39], 0xA6);

    // The entry exists but holds 40 bytes, so asking for 24 fails, and the message names the
    // required count.
    EXPECT_FALSE(file.GetBytes("storage_key", 24, bytes));
    EXPECT_NE(file.GetLastError().find("\"storage_key\" must hold 24 bytes"), std::string::npos);
    EXPECT_FALSE(file.GetBytes("link_secret", 24, bytes));
    EXPECT_NE(file.GetLastError().find("no entry \"link_secret\""), std::string::npos);
}

TEST(KeyFile, MalformedFilesFailWithTheLineAndNeverTheValue)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A line with no '=', an empty or spaced name, an odd count of digits, non-hex digits, no
    // digits at all, or a repeated name must each fail. Non-hex and empty values get the same
    // message as an odd count.
    const Case cases[] = {
        {"storage_key\n", "line 1: expected \"name = hexadecimal digits\""},
        {"# fine\n= 00\n", "line 2: expected"},
        {"bad name = 00\n", "line 1: expected"},
        {"secret = 1234567\n", "line 1: the value of \"secret\" is not an even number"},
        {"secret = 12345G78\n", "the value of \"secret\" is not an even number"},
        {"secret =\n", "the value of \"secret\" is not an even number"},
        {"secret = 1234abcd\nsecret = 1234abcd\n", "line 2: the entry \"secret\" appears a second time"},
    };
    for (const Case& c : cases) {
        ScopedTempDir folder;
        CKeyFile file;
        EXPECT_FALSE(file.Load(WriteKeyFile(folder, c.text))) << c.text;
        EXPECT_NE(file.GetLastError().find(c.expected), std::string::npos) << file.GetLastError();
        // The secret values all start with 1234, so finding those digits in the message would mean
        // a value was copied into it.
        EXPECT_EQ(file.GetLastError().find("1234"), std::string::npos) << "a value leaked: " << file.GetLastError();
        std::vector<uint8_t> bytes;
        // Even the duplicate case, whose first line was good, leaves nothing loaded.
        EXPECT_FALSE(file.GetBytes("secret", 4, bytes)) << "a failed load keeps no entries";
    }

    CKeyFile missing;
    EXPECT_FALSE(missing.Load("/nonexistent/velmora.keys"));
    EXPECT_NE(missing.GetLastError().find("/nonexistent/velmora.keys cannot be read"), std::string::npos);
}

TEST(StorageKeys, LoadsTheThreeStorageEntries)
{
    ScopedTempDir folder;
    CStorageKeys keys;
    std::string error;
    ASSERT_TRUE(LoadStorageKeys(WriteKeyFile(folder, GoodKeyFileText()), keys, error)) << error;
    EXPECT_EQ(keys.key[0], 0x41);
    EXPECT_EQ(keys.key[20], 0x80);
    // Each mask's four bytes form a 32-bit value, with the first byte most significant.
    EXPECT_EQ(keys.maskLeft, 0x0A0B0C0Du);
    EXPECT_EQ(keys.maskRight, 0xF00DBEEFu);
}

TEST(StorageKeys, RefusesIncompleteOrUnusableKeys)
{
    struct Case
    {
        std::string text;
        const char* expected;
    };
    const std::string masks = "storage_mask_left = 01020304\nstorage_mask_right = 05060708\n";
    // Covers a missing key, a key of 2 bytes, a key with a zero byte, a missing right mask and a
    // 2-byte left mask.
    const Case cases[] = {
        {masks, "no entry \"storage_key\""},
        {"storage_key = 4142\n" + masks, "\"storage_key\" must hold 40 bytes"},
        // The key is used as a terminated byte string of 40 characters.
        {"storage_key = 00" + std::string(kGoodKey).substr(2) + "\n" + masks, "must not contain a zero byte"},
        {std::string("storage_key = ") + kGoodKey + "\nstorage_mask_left = 01020304\n",
         "no entry \"storage_mask_right\""},
        {std::string("storage_key = ") + kGoodKey + "\nstorage_mask_left = 0102\n" + "storage_mask_right = 05060708\n",
         "\"storage_mask_left\" must hold 4 bytes"},
    };
    for (const Case& c : cases) {
        ScopedTempDir folder;
        CStorageKeys keys;
        std::string error;
        EXPECT_FALSE(LoadStorageKeys(WriteKeyFile(folder, c.text), keys, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(StorageKeys, TheShippedKeyFileHoldsUsableStorageKeys)
{
    CStorageKeys keys;
    std::string error;
    // The path comes from a build definition. The loop requires printable bytes in the key's first
    // 20 positions and bytes of 0x80 or more in the rest.
    ASSERT_TRUE(LoadStorageKeys(VELMORA_SHIPPED_KEY_FILE, keys, error)) << error;
    for (size_t i = 0; i < kStorageKeyLength; ++i) {
        if (i < 20)
            EXPECT_TRUE(keys.key[i] >= 0x20 && keys.key[i] < 0x7F) << "byte " << i << " is printable";
        else
            EXPECT_GE(keys.key[i], 0x80) << "byte " << i;
    }
}

// Every thread that installs keys at the same time sees one key schedule, made once.
TEST(StorageKeys, TheFirstInstallationWinsFromAnyThread)
{
    // Every call offering the same keys counts as accepted, whichever thread installed them first,
    // so all 8 must report true.
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&accepted] { accepted += SetStorageKeys(TestStorageKeys()) ? 1 : 0; });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(accepted, 8);

    const StorageCipher* cipher = GetStorageCipher();
    ASSERT_NE(cipher, nullptr);
    EXPECT_EQ(cipher->maskLeft, TestStorageKeys().maskLeft);
    // Different keys offered after installation are refused, and GetStorageCipher keeps returning
    // the same object with the first keys' masks.
    EXPECT_FALSE(SetStorageKeys(OtherStorageKeys())) << "installed keys never change";
    EXPECT_EQ(GetStorageCipher(), cipher);
    EXPECT_EQ(GetStorageCipher()->maskLeft, TestStorageKeys().maskLeft);
}

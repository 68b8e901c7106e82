#pragma once
// Storage keys of the tests, never the program's own: the masking layer and the container
// of a test program use TestStorageKeys(); OtherStorageKeys() stands for a wrong key.
#include "util/StorageKeys.h"

#include <gtest/gtest.h>

inline CStorageKeys MakeTestKeys(uint8_t seed, uint32_t maskLeft, uint32_t maskRight)
{
    CStorageKeys keys;
    for (size_t i = 0; i < kStorageKeyLength; ++i) {
        // 20 printable bytes, then 20 bytes of 0x80 or more, as the program's key is made.
        keys.key[i] = i < 20 ? uint8_t('A' + (seed + i) % 26) : uint8_t(0x80 + (seed * 7 + i * 3) % 0x80);
    }
    keys.maskLeft = maskLeft;
    keys.maskRight = maskRight;
    return keys;
}

inline const CStorageKeys& TestStorageKeys()
{
    static const CStorageKeys keys = MakeTestKeys(3, 0x5A17C3E9u, 0x0D6B42F1u);
    return keys;
}

inline const CStorageKeys& OtherStorageKeys()
{
    static const CStorageKeys keys = MakeTestKeys(11, 0x5A17C3E9u, 0x0D6B42F1u);
    return keys;
}

inline void InstallTestStorageKeys()
{
    ASSERT_TRUE(SetStorageKeys(TestStorageKeys()));
}

/*
 * Sets up private pseudo-terminals before Google Test parses flags and runs every test.
 */
#include "PrivatePseudoTerminals.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UsePrivatePseudoTerminals();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

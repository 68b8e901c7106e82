/*
 * Runs every UI test in one QApplication, after private pseudo terminals are set up.
 */
#include "PrivatePseudoTerminals.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    UsePrivatePseudoTerminals();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

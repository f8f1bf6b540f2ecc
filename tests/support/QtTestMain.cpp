// GoogleTest main for widget tests: a QApplication on the offscreen platform unless another
// one is asked for, with the interfaces a screen reader finds, as the program makes them.
#include "platform/AccessibleTree.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    UseAccessibleTree();  // before the first widget, whose interface Qt may make and keep at once
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include "foundation/Thread.h"

// The test's own thread is the main thread of every test program.
int main(int argc, char** argv) {
    kit::Thread::markCurrentAsMain();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

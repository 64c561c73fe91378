// A test fixture that drains the autorelease pool after each test, as the end of a frame would.
#pragma once

#include "AutoreleasePool.h"

#include <gtest/gtest.h>

class PoolDrainingTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::shared().drain(); }
};

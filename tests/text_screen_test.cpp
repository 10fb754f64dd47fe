#include <gtest/gtest.h>

#include "console/text_screen.h"

namespace lexibox {
namespace {

TEST(TextScreenTest, StartsWithPageZeroInLightGreyOnBlack) {
    TextScreen screen;
    EXPECT_EQ(screen.writtenPage(), 0);
    EXPECT_EQ(screen.shownPage(), 0);
    EXPECT_EQ(screen.currentAttribute(), 0x07);
}

}  // namespace
}  // namespace lexibox

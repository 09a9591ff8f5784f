/*
 * Checks that the layer, scale, drawing tool and direction enums convert to fixed integers,
 * nicknames and scale factors, and that an unknown value gives a null nickname but ends the
 * process when converted to an integer.
 */
#include "core/enums.h"

#include <gtest/gtest.h>

TEST(Enums, ConversionsKeepTheStoredValues) {
    EXPECT_EQ(layer_type_to_int(LAYER_TYPE_EVENT), 2);
    EXPECT_EQ(scale_to_int(SCALE_1_8), 3);
    EXPECT_EQ(drawing_tool_to_int(DRAWING_TOOL_FILL), 6);
    EXPECT_STREQ(scale_nick(SCALE_1_2), "1-2");
    EXPECT_STREQ(direction_nick(DIRECTION_RIGHT), "right");
    EXPECT_EQ(layer_type_nick(static_cast<LayerType>(7)), nullptr);
}

TEST(Enums, ScaleFactorsHalveFromDouble) {
    EXPECT_DOUBLE_EQ(scale_factor(SCALE_1_1), 2.0);
    EXPECT_DOUBLE_EQ(scale_factor(SCALE_1_2), 1.0);
    EXPECT_DOUBLE_EQ(scale_factor(SCALE_1_4), 0.5);
    // SCALE_1_8 is stored as 3, so three halvings of 2.0 give 0.25.
    EXPECT_DOUBLE_EQ(scale_factor(SCALE_1_8), 0.25);
}

TEST(EnumsDeathTest, UnknownValueEndsTheProcess) {
    EXPECT_DEATH(scale_to_int(static_cast<Scale>(9)), "Unknown scale: 9");
    EXPECT_DEATH(layer_type_to_int(static_cast<LayerType>(-1)), "Unknown layer: -1");
}

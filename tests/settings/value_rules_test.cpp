// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// The rules the screens and the command line both apply to a value.
#include "config/settings/value_rules.h"

#include <gtest/gtest.h>

namespace config {

namespace {

TEST(ValueRulesTest, ACoordinateSwitchSetToANewValueTurnsTheOtherOff) {
  struct Case {
    bool Settings::*which;
    bool on;
    bool absolute, delta;  // from both on
  } cases[] = {
      {&Settings::absoluteCoordinates, false, false, false},
      {&Settings::absoluteCoordinates, true, true, true},  // unchanged: the other stays
      {&Settings::deltaCoordinates, false, false, false},
      {&Settings::deltaCoordinates, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which == &Settings::absoluteCoordinates ? "absolute" : "delta");
    Settings s;
    s.absoluteCoordinates = s.deltaCoordinates = true;
    SetCoordinateSwitch(s, c.which, c.on);
    EXPECT_EQ(s.absoluteCoordinates, c.absolute);
    EXPECT_EQ(s.deltaCoordinates, c.delta);
  }
  Settings s;
  SetCoordinateSwitch(s, &Settings::deltaCoordinates, true);
  EXPECT_TRUE(s.deltaCoordinates);
  EXPECT_FALSE(s.absoluteCoordinates);
}

TEST(ValueRulesTest, EveryTypeButSBringsItsColour) {
  struct Case {
    char type;
    bool brings;
    int colour;  // from 42
  } cases[] = {{'B', true, 0}, {'O', true, 15}, {'W', true, 15}, {'N', true, 15}, {'S', false, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    uint8_t colour = 42;
    EXPECT_EQ(TakeColourOfType(c.type, colour), c.brings);
    EXPECT_EQ(TypeHasOwnColour(c.type), !c.brings);
    EXPECT_EQ(colour, c.colour);
  }
}

}  // namespace

}  // namespace config

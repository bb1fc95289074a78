/*
 * Checks the integer cosine and sine tables, scaled so that 1024 stands for 1, at chosen degrees
 * and against their bounds. The angle is built up by repeated addition, so a few entries are one
 * off the exact result: 1024 * sin(156 degrees) is 416.498, which rounds to 416, but the entry is
 * 417.
 */
#include "geometry/trig_tables.h"

#include <gtest/gtest.h>

namespace orbilux {
namespace {

TEST(TrigTables, EntriesOfTheAccumulatedAngle) {
  TrigTables trig;
  BuildTrigTables(trig);
  struct Row {
    int k, cos, sin;
  };
  // Includes the four entries that differ from exact degrees (156, 246, 278,
  // 336) and the two that depend on rounding each sum to nearest (66, 188).
  for (const Row& row :
       {Row{0, 1024, 0},     Row{1, 1024, 18},     Row{2, 1023, 36},      Row{30, 887, 512},
        Row{45, 724, 724},   Row{60, 512, 887},    Row{66, 416, 935},     Row{89, 18, 1024},
        Row{90, 0, 1024},    Row{91, -18, 1024},   Row{114, -416, 935},   Row{120, -512, 887},
        Row{156, -935, 417}, Row{180, -1024, 0},   Row{188, -1014, -143}, Row{246, -417, -935},
        Row{270, 0, -1024},  Row{278, 142, -1014}, Row{336, 935, -417},   Row{359, 1024, -18},
        Row{360, 0, 0}}) {
    EXPECT_EQ(trig.CosTable[static_cast<size_t>(row.k)], row.cos) << "k " << row.k;
    EXPECT_EQ(trig.SinTable[static_cast<size_t>(row.k)], row.sin) << "k " << row.k;
  }
  // Rounding makes each extreme three entries wide: 1024 * cos(179 degrees) is -1023.84, which
  // becomes -1024.
  for (int k : {179, 180, 181}) EXPECT_EQ(trig.CosTable[static_cast<size_t>(k)], -1024);
  for (int k : {269, 270, 271}) EXPECT_EQ(trig.SinTable[static_cast<size_t>(k)], -1024);
  for (int k = 0; k < 360; ++k) {
    EXPECT_LE(std::abs(trig.CosTable[static_cast<size_t>(k)]), 1024);
    EXPECT_LE(std::abs(trig.SinTable[static_cast<size_t>(k)]), 1024);
  }
}

}  // namespace
}  // namespace orbilux

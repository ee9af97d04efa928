// Number formats of cell texts.
#include <gtest/gtest.h>

#include <limits>

#include "host/output/BpCellText.h"
#include "host/output/CellTextRender.h"

namespace {

// One parameter row: the value to render, the format applied to it, and the exact cell text
// expected.
struct NumberCase {
  double fValue;
  BpNumberFormat fFormat;
  const char* fExpected;
};

class NumberFormatTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormatTest, Renders) {
  const NumberCase& c = GetParam();
  // The value is wrapped in a BpNumber with the row's format and the whole rendered string is
  // compared, so any padding, extra digit or stray sign fails the case.
  EXPECT_EQ(host::output::RenderCellText(BpNumber(c.fValue, c.fFormat)), c.fExpected);
}

// This is the negative of the largest finite double, so it is an ordinary finite number that the
// renderer must single out; like NaN it renders as "." whatever the format.
constexpr double kSysmis = -1.7976931348623157e308;  // the host's system-missing value

// Counts round to whole numbers (2.6 gives "3", -0.2 gives "0"). Percents keep one decimal and add
// "%" (33.333333 gives "33.3%"). Coefficients keep three decimals (12.34567 gives "12.346").
// General statistics print the shortest text at 15 digits, so 0.1 + 0.2 gives "0.3".
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatTest,
    ::testing::Values(
        NumberCase{0, BpNumberFormat::kCount, "0"}, NumberCase{25, BpNumberFormat::kCount, "25"},
        NumberCase{1234567, BpNumberFormat::kCount, "1234567"}, NumberCase{2.6, BpNumberFormat::kCount, "3"},
        NumberCase{-0.2, BpNumberFormat::kCount, "0"},  // no "-0"
        NumberCase{70, BpNumberFormat::kPercent, "70.0%"}, NumberCase{33.333333, BpNumberFormat::kPercent, "33.3%"},
        NumberCase{100, BpNumberFormat::kPercent, "100.0%"}, NumberCase{0.1, BpNumberFormat::kCoefficient, "0.100"},
        NumberCase{12.34567, BpNumberFormat::kCoefficient, "12.346"},
        NumberCase{-0.0001, BpNumberFormat::kCoefficient, "0.000"}, NumberCase{17, BpNumberFormat::kGeneralStat, "17"},
        NumberCase{0.1 + 0.2, BpNumberFormat::kGeneralStat, "0.3"},  // 15 significant digits
        NumberCase{123456789012345, BpNumberFormat::kGeneralStat, "123456789012345"},
        NumberCase{-2.5, BpNumberFormat::kGeneralStat, "-2.5"}, NumberCase{kSysmis, BpNumberFormat::kGeneralStat, "."},
        NumberCase{kSysmis, BpNumberFormat::kCount, "."},
        NumberCase{std::numeric_limits<double>::quiet_NaN(), BpNumberFormat::kCoefficient, "."}));

}  // namespace

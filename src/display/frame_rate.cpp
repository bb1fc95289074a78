/*
 * Turns the ticks a batch of frames took into a short readout, with integer arithmetic alone.
 * UpdateFrameRate takes the difference of two tick bytes, RateText scales it to hundredths and
 * joins the parts, and DecimalText supplies the digits behind a sign column that RateText cuts
 * off. batchStartTick carries the start of a batch from one call to the next.
 */
#include "display/frame_rate.h"

#include "common/fixed_width.h"

namespace orbilux {

namespace {

std::string_view WithoutFirst(std::string_view text) { return text.substr(text.empty() ? 0 : 1); }

std::string_view LastTwo(std::string_view text) {
  return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

}  // namespace

NumberText DecimalText(int32_t value) {
  char digits[12];
  size_t count = 0;
  // Widened before negating, since the magnitude of the lowest 32-bit value does not fit in 32
  // bits.
  int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  NumberText text;
  text.Append(value < 0 ? "-" : " ");
  while (count > 0) text.Append(std::string_view(&digits[--count], 1));
  return text;
}

StatusTextBuffer RateText(int16_t batchTicks) {
  StatusTextBuffer text;
  // 36400 / 1 does not fit the 16-bit rate, and 0 ticks cannot be divided by.
  if (batchTicks < 2) {
    text.Append(">182  ");
    return text;
  }
  const int32_t rateX100 = DivTrunc(36400, batchTicks);
  const int32_t rateWhole = DivTrunc(rateX100, 100);
  // 22 ticks give 36400 / 22 = 1654, so 16 whole and 54 hundredths: "16.54".
  const int32_t rateHundredths = rateX100 - 100 * rateWhole;

  text.Append(WithoutFirst(DecimalText(rateWhole).View()));
  text.Append(".");
  FixedText<10> hundredths("0");
  hundredths.Append(WithoutFirst(DecimalText(rateHundredths).View()));
  // The leading "0" pads a single digit: 5 gives "05", while 54 gives "054", cut to "54".
  text.Append(LastTwo(hundredths.View()));
  text.Append("  ");
  return text;
}

void UpdateFrameRate(ReadoutState& readout, PcServices& services) {
  int32_t batchTicks = int32_t{services.ReadTickByte()} - readout.batchStartTick;
  // The tick byte wraps at 256: from 250 to 16 is -234, and adding 256 gives 22. Whole turns of
  // the byte cannot be seen, so a batch must last less than 256 ticks.
  if (batchTicks < 0) batchTicks += 256;
  readout.StatusText = RateText(static_cast<int16_t>(batchTicks));
  readout.frameInBatch = 0;
  // Read after the text is built, so building it belongs to no batch.
  readout.batchStartTick = services.ReadTickByte();
}

}  // namespace orbilux

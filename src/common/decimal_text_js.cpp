// The page's decimal rates, by the browser's numbers. Number() reads a
// decimal as strtod does, to the nearest double. toExponential(5) rounds to
// six digits as "%.6g" does, except on an exact tie, which goes up there and
// to even in C: below 100000 no double is a tie at six digits, and the
// page's rates are from 1 to 1000. The rest is %g's form: fixed from 1e-4 to
// below 1e6, no trailing zeros after the point, an exponent of at least two
// digits.
#include <emscripten.h>

#include <vector>

#include "common/decimal_text.h"

namespace orbilux {
namespace {

// (The macro takes its body as C tokens: no regular expressions, no "===".)
EM_JS(void, JsSixDigits, (double value, char* out, int size), {
  var shown = value.toExponential(5);
  var e = shown.indexOf("e");
  var text;
  if (e < 0) {
    text = value != value ? "nan" : value < 0 ? "-inf" : "inf";
  } else {
    var sign = shown.charAt(0) == "-" ? "-" : "";
    var digits = shown.slice(sign.length, e).replace(".", "");
    var exponent = Number(shown.slice(e + 1));
    var point = function(from) {
      var rest = digits.slice(from);
      while (rest.length > 0 && rest.charAt(rest.length - 1) == "0") rest = rest.slice(0, -1);
      return rest.length > 0 ? "." + rest : "";
    };
    if (exponent < -4 || exponent >= 6) {
      var magnitude = Math.abs(exponent);
      text = sign + digits.charAt(0) + point(1) + "e" + (exponent < 0 ? "-" : "+") +
             (magnitude < 10 ? "0" : "") + magnitude;
    } else if (exponent >= 0) {
      text = sign + digits.slice(0, exponent + 1) + point(exponent + 1);
    } else {
      text = sign + "0" + point(0).replace(".", "." + "0".repeat(-exponent - 1));
    }
  }
  stringToUTF8(text, out, size);
});
EM_JS(double, JsDecimalValue, (const char* digits, int size),
      { return Number(UTF8ToString(digits, size)); });

}  // namespace

std::string SixDigits(double value) {
  std::vector<char> text(32);
  JsSixDigits(value, text.data(), static_cast<int>(text.size()));
  return text.data();
}

double DecimalValue(std::string_view digits) {
  return JsDecimalValue(digits.data(), static_cast<int>(digits.size()));
}

}  // namespace orbilux

#include "platform/replay/flight_link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace orbilux {
namespace {

// The RFC 4648 test vectors, in the URL alphabet and without padding, and
// the bytes only the URL alphabet has.
TEST(Base64Url, EncodesAndDecodesTheStandardVectors) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64UrlEncode(c.bytes), c.text);
    std::string bytes;
    EXPECT_TRUE(Base64UrlDecode(c.text, bytes)) << c.text;
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(Base64Url, RefusesWhatIsNotBase64Url) {
  std::string bytes;
  for (const char* bad : {"Zg==", "Zm+v", "Zm/v", "Z", "Zm9vY", "Zh", "Zm 9v"}) {
    EXPECT_FALSE(Base64UrlDecode(bad, bytes)) << bad;
  }
}

TEST(FlightLink, CarriesAScriptThereAndBack) {
  std::string script = "# a flight\n0 space\n";
  for (int frame = 1; frame < 400; frame += 3) script += std::to_string(frame) + " left\n";
  script += "900 nul:59\n1200 q\n";
  const std::string fragment = FlightLinkFragment(script);
  ASSERT_EQ(fragment.substr(0, 6), "#keys=");
  EXPECT_LT(fragment.size(), script.size() / 2);  // a link short enough to pass around
  for (const std::string& link : {fragment, "https://example.org/orbilux/index.html" + fragment,
                                  "index.html?refresh=60" + fragment + "\n"}) {
    EXPECT_TRUE(IsFlightLink(link));
    std::string back;
    EXPECT_EQ(ScriptFromFlightLink(link, back), "") << link;
    EXPECT_EQ(back, script);
  }
}

// A link made with another compression level, and a link whose data is
// zlib's own format (with its header), which is not the encoding.
TEST(FlightLink, ReadsOnlyRawDeflate) {
  std::string script;
  EXPECT_EQ(ScriptFromFlightLink("#keys=M1AoLkhMTuWyVCjkAgA", script), "");
  EXPECT_EQ(script, "0 space\n9 q\n");

  const std::string text = "0 space\n";
  std::string zlibData(compressBound(static_cast<uLong>(text.size())), '\0');
  uLongf size = static_cast<uLongf>(zlibData.size());
  compress(reinterpret_cast<Bytef*>(zlibData.data()), &size,
           reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
  zlibData.resize(size);
  EXPECT_NE(ScriptFromFlightLink("#keys=" + Base64UrlEncode(zlibData), script), "");
  EXPECT_EQ(script, "");
}

TEST(FlightLink, RefusesBrokenAndOversizedLinks) {
  const std::string fragment = FlightLinkFragment("0 space\n1 left\n2 right\n3 q\n");
  std::string zeros(kLongestLinkedScript + 1, '0');
  const struct {
    const char* name;
    std::string link;
  } cases[] = {
      {"no fragment", "index.html"},
      {"not base64url", "#keys=a+b/"},
      {"cut short", fragment.substr(0, fragment.size() - 4)},
      {"data after the end", fragment + "AAAA"},
      {"not DEFLATE", "#keys=_____w"},
      {"more than the longest script", FlightLinkFragment(zeros)},
  };
  for (const auto& c : cases) {
    std::string script = "left over";
    EXPECT_NE(ScriptFromFlightLink(c.link, script), "") << c.name;
    EXPECT_EQ(script, "") << c.name;
  }
  EXPECT_FALSE(IsFlightLink("flights/keys=1.keys"));
}

}  // namespace
}  // namespace orbilux

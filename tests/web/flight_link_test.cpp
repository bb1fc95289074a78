/*
 * Follows a key script into the #keys= fragment of a link and back, from the base64url layer up to
 * the entries that start from a file, a key source or a page's address. Packing is raw DEFLATE
 * followed by base64url, and reading undoes the two in reverse. Refusals are compared word for
 * word, so a changed message needs a change in the tables here too.
 */
#include "outputs/flight_link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hosts/web/page_link.h"

namespace orbilux {
namespace {

// The RFC 4648 test vectors, in the URL alphabet and without padding, and
// the bytes only the URL alphabet has.
TEST(Base64Url, EncodesAndDecodesTheStandardVectors) {
  // "f" is 01100110, which splits into 011001 and 10 filled up to 100000: values 25 and 32, "Zg".
  // The bytes FB FF give 62, 63 and 60, "-_8", and so reach both characters that differ from plain
  // base64.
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
  // "Z" and the fifth character of "Zm9vY" hold six bits, too few for a byte. "Zh" leaves the bits
  // 0001 over where "Zg" leaves zeros; taking it would give "f" a second spelling. The others hold
  // padding or characters outside the alphabet.
  for (const char* bad : {"Zg==", "Zm+v", "Zm/v", "Z", "Zm9vY", "Zh", "Zm 9v"}) {
    EXPECT_FALSE(Base64UrlDecode(bad, bytes)) << bad;
  }
}

TEST(FlightLink, CarriesAScriptThereAndBack) {
  std::string script = "# a flight\n0 space\n";
  // Frames 1, 4 and so on to 397 make 133 nearly equal lines, which is what lets the link come out
  // at less than half the script's size.
  for (int frame = 1; frame < 400; frame += 3) script += std::to_string(frame) + " left\n";
  script += "900 nul:59\n1200 q\n";
  const std::string fragment = FlightLinkFragment(script);
  ASSERT_EQ(fragment.substr(0, 6), "#keys=");
  EXPECT_LT(fragment.size(), script.size() / 2);  // a link short enough to pass around
  // What stands before the fragment, a query included, and a line end after it must not alter the
  // script.
  for (const std::string& link : {fragment, "https://example.org/orbilux/index.html" + fragment,
                                  "index.html?refresh=60" + fragment + "\n"}) {
    EXPECT_TRUE(IsFlightLink(link));
    const Result<std::string> back = ScriptFromFlightLink(link);
    ASSERT_TRUE(back) << link << ": " << back.error().message;
    EXPECT_EQ(*back, script);
  }
}

// A link made with another compression level, and a link whose data is
// zlib's own format (with its header), which is not the encoding.
TEST(FlightLink, ReadsOnlyRawDeflate) {
  // The link is written out rather than made by FlightLinkFragment, so reading is checked apart
  // from this encoder.
  const Result<std::string> script = ScriptFromFlightLink("#keys=M1AoLkhMTuWyVCjkAgA");
  ASSERT_TRUE(script) << script.error().message;
  EXPECT_EQ(*script, "0 space\n9 q\n");

  const std::string text = "0 space\n";
  std::string zlibData(compressBound(static_cast<uLong>(text.size())), '\0');
  // compress takes the room in `size` and leaves the length used there, hence the resize before
  // encoding.
  uLongf size = static_cast<uLongf>(zlibData.size());
  compress(reinterpret_cast<Bytef*>(zlibData.data()), &size,
           reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
  zlibData.resize(size);
  // The zlib header's first byte, 0x78, reads in raw DEFLATE as the start of a stored block, and
  // the bytes after it do not pass that block's length check.
  const Result<std::string> zlibScript = ScriptFromFlightLink("#keys=" + Base64UrlEncode(zlibData));
  ASSERT_FALSE(zlibScript);
  EXPECT_EQ(zlibScript.error().message, "its data is not raw DEFLATE");
}

TEST(FlightLink, RefusesBrokenAndOversizedLinks) {
  const std::string fragment = FlightLinkFragment("0 space\n1 left\n2 right\n3 q\n");
  std::string packed;
  // The six characters skipped are "#keys=".
  ASSERT_TRUE(Base64UrlDecode(fragment.substr(6), packed));
  const std::string cut = "#keys=" + Base64UrlEncode(packed.substr(0, packed.size() - 3));
  // One byte over the limit when unpacked, yet a short link, so the limit has to be applied to the
  // output and not to the link.
  std::string zeros(kLongestLinkedScript + 1, '0');
  // "_____w" decodes to four bytes of 0xFF, whose block type bits are 11, a type DEFLATE reserves.
  // "AAAA" adds three zero bytes behind a complete stream.
  const struct {
    const char* name;
    std::string link;
    const char* message;
  } cases[] = {
      {"no fragment", "index.html", "it has no #keys= part"},
      {"not base64url", "#keys=a+b/", "what follows #keys= is not base64url"},
      {"cut short", cut, "its data ends early"},
      {"data after the end", fragment + "AAAA", "there is data after its end"},
      {"not DEFLATE", "#keys=_____w", "its data is not raw DEFLATE"},
      {"more than the longest script", FlightLinkFragment(zeros),
       "its key script unpacks to more than 1 MiB"},
  };
  for (const auto& c : cases) {
    const Result<std::string> script = ScriptFromFlightLink(c.link);
    ASSERT_FALSE(script) << c.name;
    EXPECT_EQ(script.error().kind, ErrorKind::Usage) << c.name;
    EXPECT_EQ(script.error().message, c.message) << c.name;
  }
  // Without the # sign, "keys=" in a path is just part of a file name.
  EXPECT_FALSE(IsFlightLink("flights/keys=1.keys"));
}

// orbilux --link FILE: the fragment of a script that is taken, else why not.
TEST(FlightLink, IsMadeOnlyOfAReadableScriptThatIsTaken) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "flight_link_test";
  // Clears what an interrupted run may have left.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto file = [&](const char* name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string good = file("good.keys", "0 space\n9 q\n");
  const Result<std::string> link = FlightLinkOfScript(good);
  ASSERT_TRUE(link) << link.error().message;
  EXPECT_EQ(*link, FlightLinkFragment("0 space\n9 q\n"));

  const std::string bad = file("bad.keys", "0 space\n9 home\n");
  // A single comment line, so that only its size can be the reason for the refusal.
  const std::string large = file("large.keys", std::string(kLongestLinkedScript + 1, '#'));
  // Reading /dev/zero would never reach an end, so it must be refused for what it is.
  const struct {
    std::string source;
    std::string message;
  } cases[] = {
      {bad, bad + ":2: unknown key \"home\""},
      {large, "cannot read the key script " + large + ": it is larger than 1 MiB"},
      {"/dev/zero", "cannot read the key script /dev/zero: it is a device"},
      {dir.string(), "cannot read the key script " + dir.string() + ": it is a directory"},
  };
  for (const auto& c : cases) {
    const Result<std::string> refused = FlightLinkOfScript(c.source);
    ASSERT_FALSE(refused) << c.source;
    EXPECT_EQ(refused.error().kind, ErrorKind::Usage) << c.source;
    EXPECT_EQ(refused.error().message, c.message);
  }
  fs::remove_all(dir);
}

TEST(FlightLink, GivenToKeysIsReadOrRefusedAsALink) {
  const Result<std::vector<KeyEvent>> events = LoadKeySource("index.html#keys=M1AoLkhMTuWyVCjkAgA");
  ASSERT_TRUE(events) << events.error().message;
  // The link unpacks to "0 space\n9 q\n", one event a line.
  EXPECT_EQ(events->size(), 2u);
  const Result<std::vector<KeyEvent>> refused = LoadKeySource("index.html#keys=a+b/");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Usage);
  EXPECT_EQ(refused.error().message,
            "--keys: the link cannot be read: what follows #keys= is not base64url");
}

// The page's address: no link, a link whose script holds any bytes (a NUL
// and Latin-1 in its comments), and refusals in the page's sentence with the
// native words.
TEST(PageLink, ReadsTheAddressAsKeysReadsALink) {
  // The length is given because the string would otherwise stop at the NUL; 8 bytes of comment
  // line, 8 of "0 space\n" and 4 of "9 q\n" make 20.
  const std::string script = std::string("# caf\xe9\0\n0 space\n9 q\n", 20);
  // No link leaves both results empty, while a link to an empty script gives an empty string, not
  // nullopt. Cutting a fragment to 14 characters keeps 8 after "#keys=", which is 6 bytes of
  // unfinished data.
  const struct {
    std::string fragment;
    std::optional<std::string> script;
    std::string refusal;
  } cases[] = {
      {"", std::nullopt, ""},
      {"#top", std::nullopt, ""},
      {FlightLinkFragment(script), script, ""},
      {"#x" + FlightLinkFragment(""), std::string(), ""},
      {"#keys=a+b/", std::nullopt,
       "This link's flight cannot be flown: the link cannot be read: what follows #keys= is not "
       "base64url"},
      {FlightLinkFragment("0 space\n5 left\0\n").substr(0, 14), std::nullopt,
       "This link's flight cannot be flown: the link cannot be read: its data ends early"},
      {FlightLinkFragment(std::string("0 space\n5 left\0\n", 16)), std::nullopt,
       "This link's flight cannot be flown: link:2: unknown key \"left\\x00\""},
  };
  for (const auto& c : cases) {
    const PageLink link = ReadPageLink(c.fragment);
    EXPECT_EQ(link.script, c.script) << c.fragment;
    EXPECT_EQ(link.refusal, c.refusal) << c.fragment;
  }
}

}  // namespace
}  // namespace orbilux

// SPDX-License-Identifier: MIT
// A recording as a link: packed and read back whole, read from another packer's links, and every
// damaged link refused with a reason, never unpacked without bound.
#include "session/replay_link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "session/script.h"

namespace bumba {
namespace {

std::string ReasonOf(const std::string& link) {
  try {
    (void)ReadReplayLink(link);
  } catch (const LinkError& error) {
    return error.what();
  }
  return "(read)";
}

/// Raw deflate of `text` as another packer makes it (zlib at its fastest level, unlike ours).
std::string Base64UrlOfRawDeflate(const std::string& text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> packed(deflateBound(&stream, static_cast<uLong>(text.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  // base64url by hand, not by the code under test
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  for (std::size_t i = 0; i < packed.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, packed.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = (group << 8U) | (k < n ? packed[i + k] : 0U);
    for (std::size_t k = 0; k <= n; ++k) out += kAlphabet[(group >> (18 - 6 * k)) & 0x3FU];
  }
  return out;
}

TEST(ReplayLink, ARecordingComesBackByteForByte) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  const std::string recording = std::string("# bumbarabanovka 0.1.0, recorded 2026-12-24 12:00:00 UTC\n")
                                    .append("clock:12:00:00.50\npolls:3 +enter  # at 1.250 s\n");
  const std::vector<std::string> scripts = {
      recording,
      "d",  // short ones: packed lengths of each remainder modulo 3
      "do",      "down", every_byte, std::string(200000, 'x') + every_byte,
  };
  for (const std::string& script : scripts) {
    const std::string link = MakeReplayLink(script, "http://127.0.0.1:8000/");
    ASSERT_TRUE(link.starts_with("http://127.0.0.1:8000/#replay=")) << link;
    const std::string payload = link.substr(link.find('=') + 1);
    EXPECT_EQ(payload.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(ReadReplayLink(link), script);
    EXPECT_EQ(ReadReplayLink(MakeReplayLink(script)), script);          // the fragment alone
    EXPECT_EQ(ReadReplayLink(payload), script);                         // the payload alone
    EXPECT_EQ(ReadReplayLink("  " + link + "\r\n"), script);            // as pasted
    EXPECT_LT(MakeReplayLink(std::string(200000, 'x')).size(), 1000U);  // packed, not stored
  }
}

TEST(ReplayLink, ReadsTheLinksOfOtherPackers) {
  // A link a browser's deflate-raw would give for "down enter esc\n" (Python's zlib made it).
  EXPECT_EQ(ReadReplayLink("https://example.org/game/?x=1#replay=S8kvz1NIzStJLVJILU7mAgA"),
            "down enter esc\n");
  const std::string recording = "polls:10 +up  # at 0.500 s\n" + std::string(5000, '\n') + "+enter\n";
  EXPECT_EQ(ReadReplayLink(std::string("#replay=").append(Base64UrlOfRawDeflate(recording))), recording);
}

TEST(ReplayLink, ADamagedLinkIsRefusedWithItsReason) {
  const std::string good = MakeReplayLink("clock:12:00:00.50 enter polls:300 +up +up +enter\n", "http://h/");
  const std::string payload = good.substr(good.find('=') + 1);
  struct Case {
    std::string link;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {good.substr(0, good.size() - 3), "cut short"},
      {good.substr(0, good.size() - 4), "cut short"},
      {good.substr(0, good.size() - 2) + "%3D", "not base64url (character"},
      {"http://h/#replay=" + payload.substr(0, 5) + "+" + payload.substr(6),
       "not base64url (character 6 is '+')"},
      {"http://h/#replay=" + payload + "=", "not base64url"},  // no padding in a link
      {"#replay=\xd0\x96" + payload, "character 1 is '\\xd0'"},
      {"#replay=_____w", "not deflate data"},
      {"#replay=SGVsbG8gd29ybGQ", "not deflate data"},  // "Hello world", not packed
      {good + "AAAA", "goes on after its end"},
      {"http://h/#play=" + payload, "no #replay="},
      {"http://h/", "not base64url (character 5 is ':')"},  // no '#': all of it taken for the payload
      {"http://h/#replay=", "nothing after #replay="},
      {"", "nothing after #replay="},
  };
  for (const Case& c : cases) {
    EXPECT_NE(ReasonOf(c.link).find(c.reason), std::string::npos) << c.link << ": " << ReasonOf(c.link);
  }
}

TEST(ReplayLink, UnpacksNoMoreThanTheLongestScript) {
  // Blanks pack to a few kilobytes; the link unpacks the longest script whole and not one byte
  // more, however far past the cap the packed text goes (the inflater works in 64 KiB pieces).
  struct Case {
    std::size_t bytes;
    bool read;
  };
  const Case cases[] = {
      {kMaxScriptBytes - 1, true},
      {kMaxScriptBytes, true},
      {kMaxScriptBytes + 1, false},
      {kMaxScriptBytes + (64U << 10U), false},
      {kMaxScriptBytes + (64U << 10U) + 1, false},
      {17U << 20U, false},
  };
  for (const Case& c : cases) {
    const std::string link = std::string("#replay=").append(Base64UrlOfRawDeflate(std::string(c.bytes, ' ')));
    EXPECT_LT(link.size(), 200000U);
    if (c.read) {
      EXPECT_EQ(ReadReplayLink(link).size(), c.bytes);
    } else {
      EXPECT_NE(ReasonOf(link).find("unpacks to more than 16 MiB"), std::string::npos)
          << c.bytes << ": " << ReasonOf(link);
    }
  }
  EXPECT_NO_THROW((void)MakeReplayLink(std::string(kMaxScriptBytes, ' ')));
  EXPECT_THROW((void)MakeReplayLink(std::string(kMaxScriptBytes + 1, ' ')), LinkError);
  // A link of the longest length is read (and found not to be deflate data); one more is refused.
  EXPECT_NE(ReasonOf(std::string(kMaxLinkChars, 'A')).find("not deflate data"), std::string::npos);
  EXPECT_NE(ReasonOf(std::string(kMaxLinkChars + 1, 'A')).find("link of more than 24 MiB"),
            std::string::npos);
}

TEST(ReplayLink, ABaseAddressTakesNoFragmentNorBlanks) {
  for (const std::string base : {"http://h/#top", "http://h/a b", "http://h/\xd0\x96", "http://h/\n"}) {
    EXPECT_THROW((void)MakeReplayLink("down", base), LinkError) << base;
  }
  EXPECT_EQ(MakeReplayLink("down", "https://h/x/?q=1"), "https://h/x/?q=1#replay=S8kvzwMA");
}

}  // namespace
}  // namespace bumba

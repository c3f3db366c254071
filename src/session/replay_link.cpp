// SPDX-License-Identifier: MIT
#include "session/replay_link.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

#include "services/escape.h"

namespace bumba {
namespace {

// Turns a run script into the text of a link and back. Writing packs the script with raw deflate,
// spells the bytes in base64url and puts them after the base and the mark. Reading trims blanks,
// checks the length, cuts off what stands before the recording and undoes the two steps in
// reverse. Both directions share one alphabet and one window setting, so changing either makes
// links already written unreadable. Input that cannot be used ends in a LinkError.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kRawDeflate = -15;  // negative window bits: no zlib header, no checksum
constexpr int kMemLevel = 9;
constexpr std::size_t kInflateChunk = 64U << 10U;

// Bytes enter `bits` from the right and leave six bits at a time from the left; the mask hides
// bits already written. Leftover bits are padded with zeros on the right: the single byte 0xFF
// gives 63, then binary 11 shifted to 110000 (48), so "_w".
std::string Base64Url(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t byte : bytes) {
    bits = (bits << 8U) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      text += kAlphabet[(bits >> static_cast<unsigned>(count)) & 0x3FU];
    }
  }
  if (count > 0) text += kAlphabet[(bits << static_cast<unsigned>(6 - count)) & 0x3FU];
  return text;
}

std::vector<std::uint8_t> FromBase64Url(std::string_view text) {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int8_t value = values[static_cast<std::uint8_t>(text[i])];
    // Padding counts as a wrong character too, since '=' is not in the alphabet. The message
    // counts characters from 1, after the mark.
    if (value < 0) {
      throw LinkError("the recording in the link is not base64url (character " + std::to_string(i + 1) +
                      " is '" + Escaped(text.substr(i, 1)) + "')");
    }
    bits = (bits << 6U) | static_cast<std::uint32_t>(value);
    count += 6;
    // One test is enough here: at most 6 bits wait before a character adds its 6, so no more than
    // one byte is ever complete.
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> static_cast<unsigned>(count)));
    }
  }
  if (text.size() % 4 == 1) throw LinkError("the recording in the link is cut short");  // no whole byte
  return bytes;
}

std::vector<std::uint8_t> Deflate(std::string_view text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflate, kMemLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw LinkError("cannot pack the recording");
  }
  // deflateBound gives the worst case for this length, so a single deflate call with Z_FINISH has
  // room to finish the stream.
  std::vector<std::uint8_t> packed(deflateBound(&stream, static_cast<uLong>(text.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  // The stream is released before the result is judged, so the throw below does not leak zlib's
  // state.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw LinkError("cannot pack the recording");
  return packed;
}

/// Inflates a whole raw deflate stream of at most kMaxScriptBytes, with nothing after its end.
std::string Inflate(std::vector<std::uint8_t>& packed) {
  z_stream stream{};
  if (inflateInit2(&stream, kRawDeflate) != Z_OK) throw LinkError("cannot unpack the recording");
  stream.next_in = packed.data();
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string text;
  std::array<char, kInflateChunk> chunk{};
  int result = Z_OK;
  bool too_long = false;
  while (result == Z_OK && !too_long) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    text.append(chunk.data(), chunk.size() - stream.avail_out);
    // Checked after each chunk, so a small link that unpacks to a huge text is stopped at most one
    // chunk past the limit.
    too_long = text.size() > kMaxScriptBytes;
  }
  // Input left over after the stream's end also makes the recording unusable, not just a stream
  // that fails.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && !too_long;
  inflateEnd(&stream);
  if (whole) return text;
  // Must come before the switch: the loop may have stopped with Z_OK, which would be reported as
  // bad deflate data.
  if (too_long) {
    throw LinkError("the recording in the link unpacks to more than " +
                    std::to_string(kMaxScriptBytes >> 20U) + " MiB");
  }
  switch (result) {
    case Z_STREAM_END: throw LinkError("the recording in the link goes on after its end");
    // With the input used up before the end mark, inflate can make no more progress and returns
    // this.
    case Z_BUF_ERROR: throw LinkError("the recording in the link is cut short");
    case Z_MEM_ERROR: throw LinkError("cannot unpack the recording (out of memory)");
    default: throw LinkError("the recording in the link is not deflate data");
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string MakeReplayLink(std::string_view script, std::string_view base) {
  for (const char c : base) {
    const auto code = static_cast<unsigned char>(c);
    // ReadReplayLink looks for the first '#', so one in the base would hide the mark. An empty
    // base passes and the link starts with the mark.
    if (c == '#' || code <= ' ' || code >= 0x7F) {
      throw LinkError("the page's address '" + Escaped(base) + "'" +
                      " has a '#', a blank or a character beyond ASCII");
    }
  }
  if (script.size() > kMaxScriptBytes) {
    throw LinkError("a recording of more than " + std::to_string(kMaxScriptBytes >> 20U) + " MiB");
  }
  std::string link(base);
  return link.append(kReplayMark).append(Base64Url(Deflate(script)));
}

std::string ReadReplayLink(std::string_view link) {
  while (!link.empty() && IsBlank(link.front())) link.remove_prefix(1);
  while (!link.empty() && IsBlank(link.back())) link.remove_suffix(1);
  // Tested before decoding, so the length also bounds the memory the decoder reserves.
  if (link.size() > kMaxLinkChars) {
    throw LinkError("a link of more than " + std::to_string(kMaxLinkChars >> 20U) + " MiB");
  }
  if (const std::size_t mark = link.find('#'); mark != std::string_view::npos) {
    if (link.substr(mark, kReplayMark.size()) != kReplayMark) {
      throw LinkError("the link holds no recording (no " + std::string(kReplayMark) + ")");
    }
    link.remove_prefix(mark + kReplayMark.size());
  }
  if (link.empty()) {
    throw LinkError("the link holds no recording (nothing after " + std::string(kReplayMark) + ")");
  }
  // A named variable, because Inflate takes a reference that a temporary cannot bind to.
  std::vector<std::uint8_t> packed = FromBase64Url(link);
  return Inflate(packed);
}

}  // namespace bumba

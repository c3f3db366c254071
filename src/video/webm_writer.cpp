// SPDX-License-Identifier: MIT
#include "video/webm_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace bumba::video {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The element IDs of the file, as Matroska numbers them (their marker bits included).
constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kEbmlVersion = 0x4286;
constexpr std::uint32_t kEbmlReadVersion = 0x42F7;
constexpr std::uint32_t kEbmlMaxIdLength = 0x42F2;
constexpr std::uint32_t kEbmlMaxSizeLength = 0x42F3;
constexpr std::uint32_t kDocType = 0x4282;
constexpr std::uint32_t kDocTypeVersion = 0x4287;
constexpr std::uint32_t kDocTypeReadVersion = 0x4285;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kSeekHead = 0x114D9B74;
constexpr std::uint32_t kSeek = 0x4DBB;
constexpr std::uint32_t kSeekId = 0x53AB;
constexpr std::uint32_t kSeekPosition = 0x53AC;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kTimestampScale = 0x2AD7B1;
constexpr std::uint32_t kDuration = 0x4489;
constexpr std::uint32_t kMuxingApp = 0x4D80;
constexpr std::uint32_t kWritingApp = 0x5741;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kTrackEntry = 0xAE;
constexpr std::uint32_t kTrackNumber = 0xD7;
constexpr std::uint32_t kTrackUid = 0x73C5;
constexpr std::uint32_t kTrackType = 0x83;
constexpr std::uint32_t kFlagLacing = 0x9C;
constexpr std::uint32_t kCodecId = 0x86;
constexpr std::uint32_t kCodecPrivate = 0x63A2;
constexpr std::uint32_t kCodecDelay = 0x56AA;
constexpr std::uint32_t kSeekPreRoll = 0x56BB;
constexpr std::uint32_t kVideo = 0xE0;
constexpr std::uint32_t kPixelWidth = 0xB0;
constexpr std::uint32_t kPixelHeight = 0xBA;
constexpr std::uint32_t kColour = 0x55B0;
constexpr std::uint32_t kMatrixCoefficients = 0x55B1;
constexpr std::uint32_t kRange = 0x55B9;
constexpr std::uint32_t kTransferCharacteristics = 0x55BA;
constexpr std::uint32_t kPrimaries = 0x55BB;
constexpr std::uint32_t kAudio = 0xE1;
constexpr std::uint32_t kSamplingFrequency = 0xB5;
constexpr std::uint32_t kChannels = 0x9F;
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr std::uint32_t kTimestamp = 0xE7;
constexpr std::uint32_t kSimpleBlock = 0xA3;
constexpr std::uint32_t kCues = 0x1C53BB6B;
constexpr std::uint32_t kCuePoint = 0xBB;
constexpr std::uint32_t kCueTime = 0xB3;
constexpr std::uint32_t kCueTrackPositions = 0xB7;
constexpr std::uint32_t kCueTrack = 0xF7;
constexpr std::uint32_t kCueClusterPosition = 0xF1;

/// A cluster's blocks are at most this far from its time (a block holds it in 16 bits, signed).
constexpr std::uint64_t kLongestClusterMs = 30000;
// This is 4 MiB. Put tests it before it adds a block, so a cluster may pass it by the last block
// it took.
constexpr std::size_t kLargestCluster = 4U << 20U;

// Writes an ID big-endian in as many bytes as it has, with no length of its own: the marker bit at
// the top already tells a reader the width. 0xAE has 8 bits and takes one byte, 0x4286 has 15 and
// takes two.
void PutId(Bytes& out, std::uint32_t id) {
  const int bytes = static_cast<int>((std::bit_width(id) + 7) / 8);
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
}

/// An element's size as the shortest EBML number, or in `width` bytes when given.
void PutSize(Bytes& out, std::uint64_t size, int width = 0) {
  if (width == 0) {
    // Each byte gives 7 bits to the size. A size whose bits are all ones is reserved for
    // "unknown", hence the + 1: 126 fits one byte (FE), but 127 moves on to two (40 7F).
    width = 1;
    while (width < 8 && size + 1 >= (std::uint64_t{1} << (7 * width))) ++width;
  }
  // The marker bit sits just above the 7 * width bits of the size, so a given width must be wide
  // enough for the size or the two would overlap.
  const std::uint64_t marked = size | (std::uint64_t{1} << (7 * width));
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(marked >> (8 * i)));
}

void PutBinary(Bytes& out, std::uint32_t id, std::span<const std::uint8_t> value) {
  PutId(out, id);
  PutSize(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
}

void PutUint(Bytes& out, std::uint32_t id, std::uint64_t value, int width = 0) {
  // Zero has a bit width of 0, so the max gives it one byte instead of an empty value. A fixed
  // width matters where an element's size must not change with its value, as with the file
  // positions.
  if (width == 0) width = std::max(1, static_cast<int>((std::bit_width(value) + 7) / 8));
  Bytes bytes;
  for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  PutBinary(out, id, bytes);
}

void PutFloat(Bytes& out, std::uint32_t id, double value) {
  // An EBML float is the big-endian IEEE 754 pattern, so the double's bits go out as an 8-byte
  // integer; the width must be given, or leading zero bytes would be lost (0.0 would shrink to one
  // byte).
  PutUint(out, id, std::bit_cast<std::uint64_t>(value), 8);
}

void PutString(Bytes& out, std::uint32_t id, std::string_view value) {
  PutBinary(out, id, std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}

/// What every track entry starts with: its number (its id too), its type, no lacing, its codec.
Bytes TrackEntry(std::uint64_t number, std::uint64_t type, std::string_view codec) {
  Bytes entry;
  PutUint(entry, kTrackNumber, number);
  PutUint(entry, kTrackUid, number);
  PutUint(entry, kTrackType, type);
  PutUint(entry, kFlagLacing, 0);
  PutString(entry, kCodecId, codec);
  return entry;
}

Bytes PictureTrack(const WebmTracks& tracks) {
  Bytes colour;  // as the coder stores it: BT.601's matrix, primaries and curve, studio range
  PutUint(colour, kMatrixCoefficients, 6);
  PutUint(colour, kRange, 1);
  PutUint(colour, kTransferCharacteristics, 6);
  PutUint(colour, kPrimaries, 6);
  Bytes video;
  PutUint(video, kPixelWidth, static_cast<std::uint64_t>(tracks.width));
  PutUint(video, kPixelHeight, static_cast<std::uint64_t>(tracks.height));
  PutBinary(video, kColour, colour);
  Bytes entry = TrackEntry(WebmWriter::kPictureTrack, 1, "V_VP9");
  PutBinary(entry, kVideo, video);
  return entry;
}

Bytes SoundTrack(const WebmTracks& tracks) {
  Bytes audio;
  PutFloat(audio, kSamplingFrequency, tracks.audio_rate_hz);
  PutUint(audio, kChannels, 1);
  Bytes entry = TrackEntry(WebmWriter::kSoundTrack, 2, "A_OPUS");
  PutBinary(entry, kCodecPrivate, tracks.audio_private);
  PutUint(entry, kCodecDelay, tracks.audio_delay_ns);
  PutUint(entry, kSeekPreRoll, tracks.audio_preroll_ns);
  PutBinary(entry, kAudio, audio);
  return entry;
}

Bytes EbmlHeader() {
  Bytes ebml;
  PutUint(ebml, kEbmlVersion, 1);
  PutUint(ebml, kEbmlReadVersion, 1);
  // These two limits match the writers above: the IDs in use have at most 4 bytes, and PutSize
  // stops at 8.
  PutUint(ebml, kEbmlMaxIdLength, 4);
  PutUint(ebml, kEbmlMaxSizeLength, 8);
  PutString(ebml, kDocType, "webm");
  PutUint(ebml, kDocTypeVersion, 4);
  PutUint(ebml, kDocTypeReadVersion, 2);
  Bytes head;
  PutBinary(head, kEbml, ebml);
  return head;
}

Bytes InfoElement(std::uint64_t duration_ms) {
  Bytes info;
  PutUint(info, kTimestampScale, 1000000);  // block times in milliseconds
  // The duration is a float counted in units of the timestamp scale, so with 1,000,000 ns a unit
  // the milliseconds go in unchanged.
  PutFloat(info, kDuration, static_cast<double>(duration_ms));
  PutString(info, kMuxingApp, "bumbarabanovka");
  PutString(info, kWritingApp, "bumbarabanovka-headless");
  Bytes element;
  PutBinary(element, kInfo, info);
  return element;
}

Bytes TracksElement(const WebmTracks& tracks) {
  Bytes track_list;
  PutBinary(track_list, kTrackEntry, PictureTrack(tracks));
  PutBinary(track_list, kTrackEntry, SoundTrack(tracks));
  Bytes element;
  PutBinary(element, kTracks, track_list);
  return element;
}

Bytes SeekEntry(std::uint32_t id, std::uint64_t position) {
  Bytes seek_id;
  // The value here is itself an ID, stored as its raw bytes with the marker kept, so PutId builds
  // it and PutBinary wraps it.
  PutId(seek_id, id);
  Bytes seek;
  PutBinary(seek, kSeekId, seek_id);
  PutUint(seek, kSeekPosition, position, 8);
  Bytes entry;
  PutBinary(entry, kSeek, seek);
  return entry;
}

/// Where the info, the tracks and the cues are, from the segment's data.
Bytes SeekHeadElement(std::uint64_t info_at, std::uint64_t tracks_at, std::uint64_t cues_at) {
  Bytes entries;
  for (const auto& [id, at] :
       {std::pair{kInfo, info_at}, std::pair{kTracks, tracks_at}, std::pair{kCues, cues_at}}) {
    const Bytes entry = SeekEntry(id, at);
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  Bytes head;
  PutBinary(head, kSeekHead, entries);
  return head;
}

}  // namespace

WebmWriter::WebmWriter(std::FILE* out, WebmTracks tracks) : out_(out), tracks_(std::move(tracks)) {}

// The bytes are copied into the track's queue, so the caller may reuse its buffer at once. Any
// number other than kPictureTrack lands in the sound queue.
void WebmWriter::Add(std::uint8_t track, std::uint64_t time_ms, bool key,
                     std::span<const std::uint8_t> bytes) {
  (track == kPictureTrack ? picture_ : sound_).push_back({track, time_ms, key, {bytes.begin(), bytes.end()}});
  Interleave(false);
}

void WebmWriter::Interleave(bool all) {
  while (!picture_.empty() || !sound_.empty()) {
    // With one queue empty, its track may still bring an earlier frame, so the other has to wait.
    // Pictures at 0 and 40 with sounds at 0 and 20 go out as picture 0, sound 0, sound 20; picture
    // 40 stays until more sound comes or Finish passes `all`.
    if (!all && (picture_.empty() || sound_.empty())) return;
    // At the same time the picture goes first: a key frame opens its cluster before the sound.
    const bool picture_first =
        sound_.empty() || (!picture_.empty() && picture_.front().time_ms <= sound_.front().time_ms);
    std::deque<Frame>& from = picture_first ? picture_ : sound_;
    Put(from.front());
    from.pop_front();
  }
}

// Frames must come here in time order: the times are unsigned, so a frame earlier than its cluster
// would wrap to a huge distance and close it.
void WebmWriter::Put(const Frame& frame) {
  const bool picture_key = frame.track == kPictureTrack && frame.key;
  if (cluster_open_ && (picture_key || frame.time_ms - cluster_time_ms_ > kLongestClusterMs ||
                        cluster_.size() > kLargestCluster)) {
    CloseCluster();
  }
  // Any open cluster has been closed by now, so clusters_.size() is exactly where the new one will
  // be appended, and the cue can note it before the cluster is written. A cluster opened by
  // another kind of frame gets no cue.
  if (!cluster_open_) {
    cluster_open_ = true;
    cluster_time_ms_ = frame.time_ms;
    // A cue for each cluster that a picture key frame opens: where a player can start.
    if (picture_key) cues_.push_back({frame.time_ms, clusters_.size()});
    PutUint(cluster_, kTimestamp, frame.time_ms);
  }
  PutId(cluster_, kSimpleBlock);
  // The 4 extra bytes are the block's own header: one for the track, two for the time and one for
  // the flags.
  PutSize(cluster_, frame.bytes.size() + 4);
  cluster_.push_back(static_cast<std::uint8_t>(0x80U | frame.track));  // the track as an EBML number
  // A block's time counts from its cluster, big-endian: a frame at 1040 ms in a cluster of 1000 ms
  // stores 40, as 00 28. The limit of 30000 keeps it under 32767, the most a signed 16-bit field
  // holds.
  const auto relative = static_cast<std::uint16_t>(frame.time_ms - cluster_time_ms_);
  cluster_.push_back(static_cast<std::uint8_t>(relative >> 8U));
  cluster_.push_back(static_cast<std::uint8_t>(relative & 0xFFU));
  cluster_.push_back(frame.key ? 0x80 : 0x00);
  cluster_.insert(cluster_.end(), frame.bytes.begin(), frame.bytes.end());
}

void WebmWriter::CloseCluster() {
  // The size goes in front of the blocks, which is why they gather in cluster_ and are copied over
  // only once the cluster is complete.
  PutBinary(clusters_, kCluster, cluster_);
  cluster_.clear();
  cluster_open_ = false;
}

std::vector<std::uint8_t> WebmWriter::CuesElement(std::uint64_t clusters_at) const {
  Bytes points;
  for (const Cue& cue : cues_) {
    Bytes position;
    PutUint(position, kCueTrack, kPictureTrack);
    // Cue positions count from the start of the segment's data, while cluster_at counts from the
    // first cluster. The fixed width keeps the element's length the same for any `clusters_at`,
    // which Finish relies on.
    PutUint(position, kCueClusterPosition, clusters_at + cue.cluster_at, 8);
    Bytes point;
    PutUint(point, kCueTime, cue.time_ms, 8);
    PutBinary(point, kCueTrackPositions, position);
    PutBinary(points, kCuePoint, point);
  }
  Bytes cues;
  PutBinary(cues, kCues, points);
  return cues;
}

bool WebmWriter::Finish(std::uint64_t duration_ms, std::string& error) {
  // The frames still waiting for the other track must go in first, as they can open or close
  // clusters and add cues.
  Interleave(true);
  if (cluster_open_) CloseCluster();
  const Bytes info = InfoElement(duration_ms);
  const Bytes tracks = TracksElement(tracks_);
  // The seek head's and the cues' sizes do not depend on the places they hold (8 bytes each), so
  // every place is known before anything is written.
  const std::uint64_t info_at = SeekHeadElement(0, 0, 0).size();
  // Positions count from the segment's data, where the seek head is at 0; each part starts where
  // the one before it ends.
  const std::uint64_t tracks_at = info_at + info.size();
  const std::uint64_t cues_at = tracks_at + tracks.size();
  // The cues lie before the clusters they point to, so their own length shifts every position in
  // them. The inner call with 0 measures that length, and the outer one writes the real places.
  const Bytes cues = CuesElement(cues_at + CuesElement(0).size());
  const Bytes seek_head = SeekHeadElement(info_at, tracks_at, cues_at);
  Bytes head = EbmlHeader();
  PutId(head, kSegment);
  // The segment's size covers the seek head through the clusters, but neither the EBML header nor
  // the segment's own ID and size.
  PutSize(head, cues_at + cues.size() + clusters_.size(), 8);
  const std::initializer_list<const Bytes*> parts = {&head, &seek_head, &info, &tracks, &cues, &clusters_};
  bool written = true;
  for (const Bytes* part : parts) {
    written = written && std::fwrite(part->data(), 1, part->size(), out_) == part->size();
  }
  // Written bytes may still sit in stdio's buffer, so a full disk or a closed pipe may show up
  // only at this flush.
  written = written && std::fflush(out_) == 0;
  if (!written) error = std::strerror(errno);
  return written;
}

}  // namespace bumba::video

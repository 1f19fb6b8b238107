/*
 * Checks the recorder's pictures, sound, tone log and command line options by calling the code
 * behind them directly. Tests that write go into a fresh TempFolder and read the result back by
 * separate means: libpng for pictures, byte by byte for sound. WritePng, WriteWav and WriteToneLog
 * return an empty string on success and the system's reason on failure, hence the comparisons with
 * "". Expected sound positions come from 48000 samples per second: 800 for a frame and 2400 for a
 * 50 ms tone.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "platform/dx7/pixel_format.h"
#include "platform/host/tone.h"
#include "tests/support/temp_folder.h"
#include "tools/record/frame_writer.h"
#include "tools/record/options.h"
#include "tools/record/png_writer.h"
#include "tools/record/tone_log.h"
#include "tools/record/tone_timeline.h"
#include "tools/record/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using host::ToneRecord;
using support::TempFolder;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t LittleEndianAt(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  // Goes from the highest byte down, so the bytes 80 BB 00 00 give 0x0000BB80, which is 48000.
  // Where char is signed, the cast to uint8_t stops a byte of 0x80 or more from being
  // sign-extended over the bits already gathered.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The picture as 8-bit RGB, or nothing when it is not a PNG of that size and format.
std::vector<uint8_t> ReadPngRgb(const fs::path& path, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  // Sized by what the file holds, not by the size asked for, so a picture of the wrong size still
  // fits while it is decoded.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  const bool matches = image.width == static_cast<png_uint_32>(width) &&
                       image.height == static_cast<png_uint_32>(height) &&
                       image.format == PNG_FORMAT_RGB;
  // The read comes first in the condition because it also releases libpng's state; testing matches
  // first would skip it for a wrong picture.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0 || !matches) return {};
  return rgb;
}

TEST(PngWriter, WritesWidenedPixelsThatNarrowBackExactly) {
  TempFolder folder;
  // Every red and blue value and every green value, in a frame whose rows are wider
  // than the picture, as a surface's rows may be.
  constexpr int kWidth = 64, kHeight = 3, kPitch = 70;
  // The six columns past kWidth keep this filler. A writer that stepped rows by width instead of
  // pitch would start row 1 at index 64, inside the filler, and the comparison would fail.
  std::vector<uint16_t> pixels(kPitch * kHeight, 0xDEAD);
  for (int x = 0; x < kWidth; ++x) {
    pixels[x] = dx7::Pack565(x & 31, 0, 31 - (x & 31));
    pixels[kPitch + x] = dx7::Pack565(0, x, 0);
    // Mixes the channels; the largest value, 63 * 1031 = 64953, still fits in 16 bits.
    pixels[2 * kPitch + x] = static_cast<uint16_t>(x * 1031);
  }
  const fs::path path = folder.path() / "frame.png";
  ASSERT_EQ(record::WritePng(path, host::Frame{pixels.data(), kWidth, kHeight, kPitch}), "");

  const std::vector<uint8_t> rgb = ReadPngRgb(path, kWidth, kHeight);
  ASSERT_EQ(rgb.size(), size_t{kWidth} * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* px = &rgb[(y * kWidth + x) * 3];
      const dx7::Rgb8 read{px[0], px[1], px[2]};
      const uint16_t shown = pixels[y * kPitch + x];
      ASSERT_EQ(read, dx7::Unpack565(shown)) << "pixel " << x << "," << y;
      ASSERT_EQ(dx7::Pack565FromRgb8(read), shown) << "pixel " << x << "," << y;
    }
  }
}

// Frame 3 is red 3, green 6, blue 28 throughout, and no two frames share a colour. A writer that
// kept the pointer instead of the pixels could put a later frame's colour in an earlier file.
TEST(FrameWriter, WritesEverySubmittedFrameFromItsOwnCopy) {
  TempFolder folder;
  constexpr int kFrames = 12, kWidth = 4, kHeight = 2, kPitch = 6;
  {
    record::FrameWriter writer(3);
    std::vector<uint16_t> pixels(kPitch * kHeight);
    for (int frame = 0; frame < kFrames; ++frame) {
      // The same buffer, changed after each submission, as a flipping surface is.
      std::fill(pixels.begin(), pixels.end(), dx7::Pack565(frame, 2 * frame, 31 - frame));
      writer.Submit(folder.path() / (std::to_string(frame) + ".png"),
                    host::Frame{pixels.data(), kWidth, kHeight, kPitch});
    }
    EXPECT_EQ(writer.Finish(), std::nullopt);
    EXPECT_FALSE(writer.failed());
  }
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::vector<uint8_t> rgb =
        ReadPngRgb(folder.path() / (std::to_string(frame) + ".png"), kWidth, kHeight);
    ASSERT_EQ(rgb.size(), size_t{kWidth} * kHeight * 3) << frame;
    const dx7::Rgb8 expected = dx7::Unpack565(dx7::Pack565(frame, 2 * frame, 31 - frame));
    for (size_t i = 0; i < rgb.size(); i += 3)
      ASSERT_EQ((dx7::Rgb8{rgb[i], rgb[i + 1], rgb[i + 2]}), expected) << frame;
  }
}

TEST(FrameWriter, NamesTheFirstFileItCouldNotWrite) {
  TempFolder folder;
  const uint16_t pixel = 0;
  record::FrameWriter writer(1);
  writer.Submit(folder.path() / "a.png", host::Frame{&pixel, 1, 1, 1});
  // Nothing creates the folder "missing", so this write fails between two that can succeed, and
  // Finish must give its path and reason.
  writer.Submit(folder.path() / "missing" / "b.png", host::Frame{&pixel, 1, 1, 1});
  writer.Submit(folder.path() / "c.png", host::Frame{&pixel, 1, 1, 1});
  EXPECT_EQ(writer.Finish(), (record::WriteFailure{folder.path() / "missing" / "b.png",
                                                   "No such file or directory"}));
  EXPECT_TRUE(writer.failed());
  EXPECT_TRUE(fs::exists(folder.path() / "c.png")) << "later frames are still written";
}

// A source that gives the samples of a vector, silence past its end.
record::SampleSource From(const std::vector<int16_t>& samples) {
  // Captures the caller's vector by reference, so the vector must outlive the source.
  return [&samples](int64_t first, std::span<int16_t> out) {
    for (size_t i = 0; i < out.size(); ++i) {
      const auto at = static_cast<size_t>(first) + i;
      out[i] = at < samples.size() ? samples[at] : int16_t{0};
    }
  };
}

std::vector<int16_t> SamplesOf(const std::string& wav) {
  // What follows the 44-byte header, two bytes a sample: 54 bytes hold 5 samples. The header must
  // be there in full, or the unsigned subtraction wraps to a huge count.
  std::vector<int16_t> samples((wav.size() - 44) / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(LittleEndianAt(wav, 44 + 2 * i, 2));
  return samples;
}

TEST(WavWriter, WritesAMono16BitPcmFile) {
  TempFolder folder;
  const std::vector<int16_t> samples{0, 1, -1, 32767, -32768};
  const fs::path path = folder.path() / "tones.wav";
  ASSERT_EQ(record::WriteWav(path, samples.size(), 48000, From(samples)), "");

  const std::string wav = ReadAll(path);
  ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(LittleEndianAt(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(LittleEndianAt(wav, 20, 2), 1u) << "PCM";
  EXPECT_EQ(LittleEndianAt(wav, 22, 2), 1u) << "mono";
  EXPECT_EQ(LittleEndianAt(wav, 24, 4), 48000u);
  EXPECT_EQ(LittleEndianAt(wav, 28, 4), 96000u) << "bytes per second";
  EXPECT_EQ(LittleEndianAt(wav, 32, 2), 2u) << "block align";
  EXPECT_EQ(LittleEndianAt(wav, 34, 2), 16u) << "bits per sample";
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(LittleEndianAt(wav, 40, 4), 2 * samples.size());
  EXPECT_EQ(SamplesOf(wav), samples);
}

TEST(WavWriter, ASoundLongerThanOnePieceIsWrittenWhole) {
  TempFolder folder;
  // Not a whole number of the writer's pieces, and every sample different from its
  // neighbours, so a piece lost, repeated or shifted shows.
  std::vector<int16_t> samples(100'003);
  // The product is cut to 16 bits, so i = 5 gives 39595, stored as -25941. As 7919 is odd, a value
  // comes back only after 65536 samples.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7919);
  const fs::path path = folder.path() / "long.wav";
  ASSERT_EQ(record::WriteWav(path, samples.size(), 48000, From(samples)), "");
  const std::string wav = ReadAll(path);
  EXPECT_EQ(LittleEndianAt(wav, 40, 4), 2 * samples.size());
  EXPECT_EQ(SamplesOf(wav), samples);
}

TEST(ToneTimeline, PlacesEachToneAtItsFrameAfterTheTimeEarlierTonesTook) {
  // 800 samples per refresh at 48 kHz, 2400 per 50 ms tone.
  const std::vector<ToneRecord> tones{{36, 200, 50}, {41, 600, 50}, {41, 200, 50}, {108, 200, 50}};
  // Frames count from 1, so frame 36 starts after 35 * 800 = 28000 samples. Tones add their length
  // to the track: the second tone of frame 41 waits for the first, and the one in frame 108 is
  // pushed back by three tones, to 85600 + 7200 = 92800.
  EXPECT_EQ(record::ToneStarts(tones, 48000),
            (std::vector<int64_t>{35 * 800, 40 * 800 + 2400, 40 * 800 + 4800, 107 * 800 + 7200}));
}

// The track rendered `piece` samples at a time, then joined.
std::vector<int16_t> Rendered(const record::SoundTrack& track, int64_t piece) {
  std::vector<int16_t> samples(static_cast<size_t>(track.length()));
  // The piece must be above zero or the loop never ends. The last one is cut to what is left: 8800
  // samples in pieces of 799 end with one of 11.
  for (int64_t first = 0; first < track.length(); first += piece) {
    const int64_t count = std::min(piece, track.length() - first);
    track.Render(
        first, std::span(samples).subspan(static_cast<size_t>(first), static_cast<size_t>(count)));
  }
  return samples;
}

TEST(ToneTimeline, TheTrackIsSilenceWithTheTonesInTheirPlaces) {
  const std::vector<ToneRecord> tones{{2, 600, 50}, {4, 200, 50}};
  const record::SoundTrack track(tones, 5, 48000);
  ASSERT_EQ(track.length(), 5 * 800 + 2 * 2400);

  std::vector<int16_t> expected(static_cast<size_t>(track.length()), 0);
  const std::vector<int16_t> high = host::SynthesizeTone(600, 50, 48000);
  const std::vector<int16_t> low = host::SynthesizeTone(200, 50, 48000);
  std::copy(high.begin(), high.end(), expected.begin() + 800);
  // Frame 4 would start at 2400 but is moved on by the 2400 samples of the tone in frame 2, so the
  // low tone begins at 4800.
  std::copy(low.begin(), low.end(), expected.begin() + 3 * 800 + 2400);
  EXPECT_EQ(Rendered(track, track.length()), expected);

  EXPECT_EQ(Rendered(record::SoundTrack({}, 3, 48000), 3 * 800), std::vector<int16_t>(3 * 800, 0));
  // A frame count short of a tone's frame.
  const std::vector<ToneRecord> late{{9, 600, 50}};
  // The tone starts at 6400, past the 2400 samples of three frames, and the track grows to the
  // tone's end at 8800 rather than dropping it.
  EXPECT_EQ(record::SoundTrack(late, 3, 48000).length(), 8 * 800 + 2400);
}

// Pieces of any size join up into the track made at once: a tone cut at a piece's edge
// goes on in the next piece, and a piece that holds several tones gets them all.
TEST(ToneTimeline, TheTrackMadeInPiecesIsTheTrackMadeAtOnce) {
  const std::vector<std::pair<std::vector<ToneRecord>, int>> cases{
      {{}, 3},
      {{{2, 600, 50}, {4, 200, 50}}, 5},
      {{{1, 600, 50}, {1, 200, 50}, {1, 600, 50}}, 2},  // back to back from the start
      {{{9, 600, 50}}, 3},                              // beyond the last frame
      {{{3, 600, 0}, {3, 0, 50}, {5, 200, 1}}, 6},      // empty, silent and short tones
      {{{36, 200, 50}, {41, 600, 50}, {108, 200, 50}, {123, 600, 50}}, 130},
  };
  for (const auto& [tones, frames] : cases) {
    const record::SoundTrack track(tones, frames, 48000);
    const std::vector<int16_t> whole = Rendered(track, track.length());
    // 13 cuts through even the 48 samples of the 1 ms tone, 799 drifts against the frame edges,
    // 800 and 2400 match a frame and a 50 ms tone, and 32768 takes all but the last of the tracks
    // in one go.
    for (const int64_t piece : {13, 799, 800, 2400, 32768})
      ASSERT_EQ(Rendered(track, piece), whole)
          << tones.size() << " tones, " << frames << " frames, pieces of " << piece;
  }
}

TEST(ToneLog, ListsEachToneUnderItsHeader) {
  TempFolder folder;
  const fs::path path = folder.path() / "tones.csv";
  const std::vector<ToneRecord> tones{{36, 200, 50}, {41, 600, 50}};
  ASSERT_EQ(record::WriteToneLog(path, tones), "");
  EXPECT_EQ(ReadAll(path), "frame,hz,ms\n36,200,50\n41,600,50\n");
}

// A file size limit below each file's size, as under `ulimit -f`, with SIGXFSZ ignored
// as the recorder ignores it, for as long as the object lives.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because its default action ends the process;
  // once ignored, a write past the limit fails with an error that the writer can report.
  explicit FileSizeLimit(rlim_t bytes) : previous_signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    // Only the soft limit drops. The hard one stays, so the destructor may raise the soft one
    // again without privileges.
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  // Undone in reverse: the limit goes back up while the signal is still ignored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*previous_signal_)(int);
  rlimit saved_{};
};

// Every output file: a write that fails says why as the system does, and leaves the
// file that stood at the name as it was, with nothing beside it.
TEST(OutputFiles, AFailedWriteSaysWhyAndLeavesWhatStoodAtTheName) {
  constexpr rlim_t kLimit = 4096;
  // Noise does not compress: the PNG is far over the limit.
  constexpr int kSide = 64;
  std::vector<uint16_t> noise(kSide * kSide);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
  const std::vector<int16_t> samples(kLimit, 1);
  // 512 lines of 10 bytes and a header of 12 come to 5132 bytes. The sound takes 44 + 8192, so
  // both pass the limit of 4096.
  const std::vector<ToneRecord> tones(kLimit / 8, ToneRecord{36, 200, 50});

  const std::vector<std::pair<const char*, std::function<std::string(const fs::path&)>>> writers{
      {"frame.png",
       [&](const fs::path& path) {
         return record::WritePng(path, host::Frame{noise.data(), kSide, kSide, kSide});
       }},
      {"tones.wav",
       [&](const fs::path& path) {
         return record::WriteWav(path, samples.size(), 48000, From(samples));
       }},
      {"tones.csv", [&](const fs::path& path) { return record::WriteToneLog(path, tones); }},
  };
  for (const auto& [name, write] : writers) {
    TempFolder folder;
    const fs::path path = folder.path() / name;
    std::ofstream(path) << "as it was";
    std::string reason;
    {
      // The limit holds for the whole process, so it covers the write alone and is gone before the
      // checks report or the next file is set up.
      const FileSizeLimit limit(kLimit);
      reason = write(path);
    }
    EXPECT_EQ(reason, "File too large") << name;
    EXPECT_EQ(ReadAll(path), "as it was") << name;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name}) << "no temporary left";
  }
}

TEST(RecordOptions, ReadsFramesFolderAndFrameList) {
  // The list is kept as a set, so its order and the second 3 are lost. 12 is the last frame and
  // still allowed.
  const auto parsed = record::ParseOptions({"--out", "o", "--frames", "12", "--only", "3,1,12,3"});
  // The message is built only when the check fails, which is when the variant holds the string;
  // otherwise std::get would throw.
  ASSERT_TRUE(std::holds_alternative<record::Options>(parsed)) << std::get<std::string>(parsed);
  const auto& options = std::get<record::Options>(parsed);
  EXPECT_EQ(options.frames, 12);
  EXPECT_EQ(options.out, "o");
  EXPECT_EQ(options.only, (std::set<int>{1, 3, 12}));
  EXPECT_TRUE(options.Writes(12));
  EXPECT_FALSE(options.Writes(2));

  const auto every =
      std::get<record::Options>(record::ParseOptions({"--frames", "2", "--out", "o"}));
  EXPECT_TRUE(every.Writes(1) && every.Writes(2));
  EXPECT_FALSE(every.timing);

  const auto timed = record::ParseOptions({"--timing", "--frames", "2", "--out", "o", "--timing"});
  ASSERT_TRUE(std::holds_alternative<record::Options>(timed)) << std::get<std::string>(timed);
  EXPECT_TRUE(std::get<record::Options>(timed).timing);
  EXPECT_EQ(std::get<record::Options>(timed).frames, 2) << "--timing takes no value";

  // An --out value that looks like an option is refused, as the next test shows, so a folder of
  // such a name needs "./" before it.
  const auto dashed = record::ParseOptions({"--frames", "2", "--out", "./--timing"});
  ASSERT_TRUE(std::holds_alternative<record::Options>(dashed)) << std::get<std::string>(dashed);
  EXPECT_EQ(std::get<record::Options>(dashed).out, "./--timing");
}

TEST(RecordOptions, RefusesWhatItCannotRead) {
  // Numbers are refused by range as well as by form: 100000 is well formed but over the upper
  // bound, 99999999999 does not fit a 32-bit int, and --only 4 lies past the last of 3 frames.
  const std::vector<std::vector<std::string>> bad{
      {},
      {"--frames", "3"},
      {"--out", "o"},
      {"--frames", "0", "--out", "o"},
      {"--frames", "-3", "--out", "o"},
      {"--frames", "3x", "--out", "o"},
      {"--frames", "", "--out", "o"},
      {"--frames", "100000", "--out", "o"},
      {"--frames", "99999999999", "--out", "o"},
      {"--frames", "3", "--out"},
      {"--frames", "3", "--out", ""},
      {"--frames", "3", "--out", "o", "--only", ""},
      {"--frames", "3", "--out", "o", "--only", "1,,2"},
      {"--frames", "3", "--out", "o", "--only", "1,"},
      {"--frames", "3", "--out", "o", "--only", "4"},
      {"--frames", "3", "--out", "o", "--verbose"},
      {"--frames", "3", "--out", "o", "extra"},
      // A value forgotten: the next option is not taken for it.
      {"--frames", "3", "--out", "--timing"},
      {"--frames", "3", "--out", "-h"},
      {"--frames", "--out", "o"},
      {"--frames", "3", "--out", "o", "--only", "--timing"},
  };
  for (const auto& args : bad) {
    std::string line;
    for (const auto& arg : args) line += "'" + arg + "' ";
    EXPECT_TRUE(std::holds_alternative<std::string>(record::ParseOptions(args))) << line;
  }
}

}  // namespace

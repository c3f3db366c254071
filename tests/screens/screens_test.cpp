// SPDX-License-Identifier: MIT
// Every screen of the game in both languages: tour.script played by the headless tool with
// --lang ru and --lang en must give the pictures kept in expected/LANG/ (update.sh records them),
// and no English picture may show a Cyrillic letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/font.h"
#include "support/headless_tool.h"
#include "support/png_reader.h"

namespace bumba {
namespace {

namespace fs = std::filesystem;

const fs::path kHere = fs::path(BUMBA_SOURCE_DIR) / "tests" / "screens";
constexpr const char* kRerecord = " (if the change is meant, run tests/screens/update.sh and look at it)";

/// The names of the PNG pictures in a folder, sorted.
std::vector<std::string> PictureNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ScreenTour : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenTour, ShowsThePicturesKept) {
  const std::string& lang = GetParam();
  const fs::path expected = kHere / "expected" / lang;
  testing::ScratchDir out("screens-" + lang);
  const testing::ToolResult run =
      testing::RunHeadlessTool({"run", "--lang", lang, "--shots", out.path().string(),
                                std::string("@").append((kHere / "tour.script").string())});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> names = PictureNames(expected);
  ASSERT_EQ(PictureNames(out.path()), names) << "the tour's shots are not the pictures kept" << kRerecord;
  for (const std::string& name : names) {
    const auto made = testing::ReadPngFile(out / name);
    const auto kept = testing::ReadPngFile(expected / name);
    ASSERT_TRUE(made && kept) << name << " does not decode";
    EXPECT_EQ(testing::PictureDifference(*made, *kept), "") << lang << "/" << name << kRerecord;
  }
  if (HasFailure()) out.Keep();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTour, ::testing::Values("ru", "en"),
                         [](const ::testing::TestParamInfo<std::string>& lang) { return lang.param; });

// --- Cyrillic letters on a picture ---

/// The glyph of every Cyrillic letter of code page 866 that looks different from every Latin
/// letter, digit and sign of the font (the Cyrillic A, E, O... are drawn exactly as the Latin ones).
std::vector<Glyph> CyrillicOnlyGlyphs() {
  const auto& font = Font8x8();
  std::set<Glyph> ascii;
  for (int code = 32; code < 127; ++code) ascii.insert(font[static_cast<std::size_t>(code)]);
  std::vector<Glyph> cyrillic;
  const auto add = [&](int first, int last) {
    for (int code = first; code <= last; ++code) {
      const Glyph& glyph = font[static_cast<std::size_t>(code)];
      if (!ascii.contains(glyph)) cyrillic.push_back(glyph);
    }
  };
  add(0x80, 0xAF);  // А-я but р-я
  add(0xE0, 0xF7);  // р-я, Ё ё and the Ukrainian and Belarusian letters
  return cyrillic;
}

/// The cells (row, column, from 1) of the 40 x 25 grid whose pixels of one colour form the glyph of
/// a Cyrillic letter.
std::vector<std::pair<int, int>> CyrillicCells(const testing::PngPicture& picture) {
  static const std::vector<Glyph> kCyrillic = CyrillicOnlyGlyphs();
  std::vector<std::pair<int, int>> cells;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 40; ++column) {
      std::set<std::uint8_t> colours;
      for (int dy = 0; dy < 8; ++dy) {
        for (int dx = 0; dx < 8; ++dx) colours.insert(picture.at(column * 8 + dx, row * 8 + dy));
      }
      for (const std::uint8_t colour : colours) {
        Glyph mask{};
        for (int dy = 0; dy < 8; ++dy) {
          for (int dx = 0; dx < 8; ++dx) {
            if (picture.at(column * 8 + dx, row * 8 + dy) == colour) {
              mask[static_cast<std::size_t>(dy)] |=
                  static_cast<std::uint8_t>(0x80U >> static_cast<unsigned>(dx));
            }
          }
        }
        if (std::find(kCyrillic.begin(), kCyrillic.end(), mask) != kCyrillic.end()) {
          cells.emplace_back(row + 1, column + 1);
        }
      }
    }
  }
  return cells;
}

TEST(ScreenTourPictures, EnglishOnesShowNoCyrillicLetterAndRussianOnesDo) {
  const std::vector<std::string> names = PictureNames(kHere / "expected" / "en");
  ASSERT_EQ(names, PictureNames(kHere / "expected" / "ru"));
  ASSERT_GE(names.size(), 20U);
  for (const std::string& name : names) {
    const auto english = testing::ReadPngFile(kHere / "expected" / "en" / name);
    const auto russian = testing::ReadPngFile(kHere / "expected" / "ru" / name);
    ASSERT_TRUE(english && russian) << name;
    const auto cells = CyrillicCells(*english);
    EXPECT_TRUE(cells.empty()) << "en/" << name << ": a Cyrillic letter in row " << cells.front().first
                               << ", column " << cells.front().second;
    // The same check finds the Russian texts, so it is looking at the letters.
    EXPECT_GE(CyrillicCells(*russian).size(), 10U) << "ru/" << name;
  }
}

// --- the read-me's pictures ---

/// The colour of pixel (x, y) of an indexed picture of 4 or 8 bits per pixel.
std::array<std::uint8_t, 3> ColourAt(const testing::PngPicture& picture, int x, int y) {
  const std::size_t row_bytes = (picture.width * static_cast<std::size_t>(picture.bit_depth) + 7) / 8;
  const std::uint8_t byte = picture.pixels[static_cast<std::size_t>(y) * row_bytes +
                                           static_cast<std::size_t>(x) * picture.bit_depth / 8];
  const std::uint8_t index =
      picture.bit_depth == 8 ? byte : static_cast<std::uint8_t>(x % 2 == 0 ? byte >> 4U : byte & 0x0FU);
  return picture.palette.at(index);
}

/// The rows of a picture as colours, every `step`-th pixel of each.
std::vector<std::vector<std::array<std::uint8_t, 3>>> ColourRows(const testing::PngPicture& picture,
                                                                 int step) {
  std::vector<std::vector<std::array<std::uint8_t, 3>>> rows(picture.height);
  for (int y = 0; y < static_cast<int>(picture.height); ++y) {
    for (int x = 0; x < static_cast<int>(picture.width); x += step) {
      rows[static_cast<std::size_t>(y)].push_back(ColourAt(picture, x, y));
    }
  }
  return rows;
}

TEST(ReadmePictures, AreTheMainMenuOfEachLanguageStretchedTo4By3) {
  // scripts/readme_pictures.sh makes them from the tool's shots: each game pixel a 2 x 2 or 2 x 3
  // block. Run it again when the main menu changes.
  for (const auto& [picture, lang] :
       {std::pair{"main-menu.png", "ru"}, std::pair{"main-menu-en.png", "en"}}) {
    const auto readme = testing::ReadPngFile(fs::path(BUMBA_SOURCE_DIR) / "docs" / picture);
    const auto menu = testing::ReadPngFile(kHere / "expected" / lang / "menu.png");
    ASSERT_TRUE(readme && menu) << picture;
    ASSERT_EQ(readme->width, 640U) << picture;
    ASSERT_EQ(readme->height, 480U) << picture;
    ASSERT_TRUE(readme->colour_type == 3 && (readme->bit_depth == 4 || readme->bit_depth == 8)) << picture;
    const auto game_rows = ColourRows(*menu, 1);
    const auto readme_rows = ColourRows(*readme, 2);
    for (std::size_t y = 0; y < readme_rows.size(); ++y) {
      // Read-me row y shows game row y * 200 / 480, give or take the stretch's rounding.
      const std::size_t row = y * game_rows.size() / readme_rows.size();
      bool shown = false;
      for (std::size_t near = row == 0 ? 0 : row - 1; near <= std::min(row + 1, game_rows.size() - 1);
           ++near) {
        shown = shown || readme_rows[y] == game_rows[near];
      }
      EXPECT_TRUE(shown) << picture << ": row " << y << " is not the game's row " << row;
    }
  }
}

}  // namespace
}  // namespace bumba

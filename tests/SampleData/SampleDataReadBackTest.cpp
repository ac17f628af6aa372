// The sample data the build wrote into the run folder, read back with the engine's own readers
// the way the game reads it: the main archive, the external parameters, the string and symbol
// tables of every language, the charset font and its pages, the sound list and the WAVE files,
// the construction file and the tutorial table, the layered screens' descriptions (with the
// game's reader), models, collision meshes and animation lists, the hint's and the stars' files,
// and every picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/NamePattern.h"
#include "Font/FontEx.h"
#include "ManagedWorldFixture.h"
#include "mkdata/ArtRecipes.h"
#include "mkdata/Emitters.h"
#include "mkdata/Resolver.h"
#include "mkdata/SampleSources.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/Stars.h"
#include "Strings/StringsManager.h"
#include "Strings/StringsRaw.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/RawModelData.h"
#include "Tarnel3D/WaveReader.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsTables.h"
#include "SampleArchiveFixture.h"

namespace {

using sample_test::FileOf;
using sample_test::kDataFolder;
using sample_test::NamesOf;
using sample_test::ScreenNames;
using sample_test::StreamValues;
using SampleDataReadBackTest = sample_test::SampleArchiveTest;

constexpr int32_t kCharsetFont = 2;

// The game's screen of the source's kind.
std::unique_ptr<CScreenLayeredBase> MakeScreen(mkdata::ScreenKind kind, CWorldData* world, uint16_t index) {
  switch (kind) {
    case mkdata::ScreenKind::kMenu: return std::make_unique<CScreenLayeredMenu>(world, index);
    case mkdata::ScreenKind::kLabels: return std::make_unique<CScreenLayeredLabels>(world, index);
    case mkdata::ScreenKind::kTimer: return std::make_unique<CScreenLayeredTimer>(world, index);
    case mkdata::ScreenKind::kLevel:
    case mkdata::ScreenKind::kPanel: break;  // read with their stages and panel parts elsewhere
  }
  return nullptr;
}

TEST_F(SampleDataReadBackTest, ExternalParametersAreScrambledAndCarryTheirKeys) {
  EXPECT_EQ(EntryBytes(u"Pelago.External.ini").find("[BRIGHTNESS]"), std::string::npos);
  ASSERT_EQ(world.LoadExternalParam_FromPacker(u"Pelago.External.ini"), RESULT_OK);
  CUtilsParametersBase* store = world.m_pExternalParameters;
  EXPECT_EQ(store->GetInt(u"BRIGHTNESS", u"DEFAULT_BRIGHTNESS", 0), 127);
  EXPECT_EQ(store->GetInt(u"WEB_SCORING", u"NORMAL_MODE_VERSION", 0), 1);
  char16_t url[260];
  ASSERT_EQ(store->GetString(u"WEB_SCORING", u"MAIN_WEB_SITE_URL", u"", url, 260), RESULT_OK);
  EXPECT_EQ(std::u16string(url), u"https://example.org/pelago");
  EXPECT_FALSE(store->GetBool(u"FACEBOOK", u"ENABLE_FACEBOOK", true));
  EXPECT_FALSE(store->GetBool(u"TWITTER", u"ENABLE_TWITTER", true));
  EXPECT_FALSE(store->GetBool(u"TIME_ATTACK", u"ENABLE_TIME_ATTACK", true));
}

// Every language the sources ship is available, the others not; each one's tables join and
// give back, through the symbol table, the texts of its source.
TEST_F(SampleDataReadBackTest, EveryLanguagesStringsReadBackThroughTheSymbolTable) {
  ASSERT_EQ(world.LoadStringsManager(), RESULT_OK);
  CStringsManager* strings = world.m_pStringsManager;
  ASSERT_EQ(strings->OnRawSymbols(kCharsetFont, u"strings/"), RESULT_OK);
  ASSERT_EQ(strings->ProbeLanguages(kCharsetFont, u"strings/", 0), RESULT_OK);
  std::set<int32_t> shipped;
  for (const mkdata::LanguageStrings& language : sources_.languages) shipped.insert(LanguageIndex(language.code));
  EXPECT_EQ(shipped.size(), 5u);
  for (int32_t i = 0; i < static_cast<int32_t>(kLanguageCount); ++i) {
    EXPECT_EQ(strings->m_available[i], shipped.count(i)) << test::ToUtf8(kLanguages[i].code);
  }
  std::set<std::u16string> titles;
  for (const mkdata::LanguageStrings& language : sources_.languages) {
    SCOPED_TRACE(language.code);
    ASSERT_EQ(strings->OnRawLanguage(kCharsetFont, u"strings/", LanguageIndex(language.code), 0), RESULT_OK);
    ASSERT_EQ(strings->m_count, static_cast<int32_t>(language.game.size() + language.commons.size()));
    ASSERT_EQ(strings->m_commonsCount, static_cast<int32_t>(language.commons.size()));
    std::vector<mkdata::StringEntry> all = language.game;
    all.insert(all.end(), language.commons.begin(), language.commons.end());
    for (size_t i = 0; i < all.size(); ++i) {
      std::u16string text = strings->m_pText + strings->m_pOffsets[i];
      strings->TextToSymbols(text.data());
      EXPECT_EQ(test::ToUtf8(text), test::ToUtf8(all[i].text)) << all[i].id;
    }
    titles.insert(language.game.at(1).text);
  }
  EXPECT_EQ(titles.size(), sources_.languages.size()) << "every language has a title of its own";
}

// The charset font loads from the game's parameters with all its page pictures; every
// language's pages load; the remap tables turn each title back into its characters, the way
// the window title is made.
TEST_F(SampleDataReadBackTest, CharsetFontPagesAndRemapTablesServeEveryLanguage) {
  test::Script().texturesDecode = true;
  ASSERT_EQ(world.LoadFont(1), RESULT_OK);
  auto* font = dynamic_cast<CTarnelFontEx*>(world.m_pMainFont);
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->GetTextureCount(), 0u);
  EXPECT_EQ(font->GetPage(0)->charsetMask, 0x7u);  // en fr de 1, ru 2, jp 4
  for (uint32_t page = 0; page < font->GetTextureCount(); ++page) {
    SCOPED_TRACE(page);
    const std::u16string name = u"charset." + test::ToUtf16(std::to_string(page)) + u".png";
    ASSERT_EQ(FindPackerEntry(name.c_str(), &Data().mainArchive), RESULT_OK);
    C3DTextureRaw picture(&Data());
    ASSERT_EQ(picture.LoadFromPacker(&Data().mainArchive), RESULT_OK);
    EXPECT_EQ(picture.GetWidth(), 1024);
    EXPECT_EQ(picture.GetHeight() & (picture.GetHeight() - 1), 0);
    EXPECT_EQ(picture.GetBitsPerPixel(), 32);
    bool covered = false;
    for (size_t i = 0; i < size_t{picture.GetWidth()} * picture.GetHeight(); ++i) {
      covered = covered || picture.GetPixels()[4 * i + 3] != 0;
    }
    EXPECT_TRUE(covered);
    picture.Release();
  }
  ASSERT_EQ(world.LoadStringsManager(), RESULT_OK);
  CStringsManager* strings = world.m_pStringsManager;
  ASSERT_EQ(strings->OnRawSymbols(kCharsetFont, u"strings/"), RESULT_OK);
  for (const mkdata::LanguageStrings& language : sources_.languages) {
    SCOPED_TRACE(language.code);
    const int32_t index = LanguageIndex(language.code);
    ASSERT_EQ(world.LoadFontPages(index), RESULT_OK);
    ASSERT_EQ(strings->OnRawLanguage(kCharsetFont, u"strings/", index, 0), RESULT_OK);
    std::u16string title = strings->m_pText + strings->m_pOffsets[1];
    font->RemapText(title.data());
    EXPECT_EQ(test::ToUtf8(title), test::ToUtf8(language.game.at(1).text));
    EXPECT_GT(font->MeasureText(strings->m_pText + strings->m_pOffsets[1], 1.0f, 1.0f).x, 0.0f);
  }
}

TEST_F(SampleDataReadBackTest, SoundListNamesWaveFilesAndTheMusicLoads) {
  CUtilsStream* stream = world.OpenRawStream(u"strings/_sounds.ascii.ucs2.raw", kRawOpenAny);
  ASSERT_NE(stream, nullptr);
  CStringsRaw list(&Data());
  ASSERT_EQ(list.Load(stream), RESULT_OK);
  stream->Close();
  delete stream;
  ASSERT_EQ(list.m_count, static_cast<int32_t>(sources_.sounds.size()));
  EXPECT_EQ(std::u16string(list.GetString(0)), u"sounds/ui_click.wav");
  struct Expected {
    std::u16string name;
    uint16_t channels;
  };
  std::vector<Expected> waves;
  for (int32_t i = 0; i < list.m_count; ++i) waves.push_back({list.GetString(i), 1});
  char16_t music[260];
  ASSERT_EQ(gameStore_->GetString(u"MUSIC", u"MUSIC_FILE_NAME", u"", music, 260), RESULT_OK);
  waves.push_back({music, 2});
  list.Release();
  for (const Expected& wave : waves) {
    SCOPED_TRACE(test::ToUtf8(wave.name));
    CWaveReader reader(&Data());
    ASSERT_EQ(reader.Open(test::ToUtf16(kDataFolder + test::ToUtf8(wave.name)).c_str()), RESULT_OK);
    const platform::dsound::WAVEFORMATEX* format = reader.GetFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->wFormatTag, 1);
    EXPECT_EQ(format->nChannels, wave.channels);
    EXPECT_EQ(format->nSamplesPerSec, 22050u);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_GT(reader.GetDataSize(), 0u);
    EXPECT_EQ(reader.GetDataSize() % (2u * wave.channels), 0u);
    reader.Release();
  }
}

TEST_F(SampleDataReadBackTest, ConstructionFileHasTheRawHeaderAndTheScreenList) {
  CUtilsStream* stream = world.OpenRawFile(u"_raw.full.Win32/_construct.raw", 324, "Sample", kRawOpenAny);
  ASSERT_NE(stream, nullptr) << test::ToUtf8(Data().lastError);
  uint8_t body[66];
  ASSERT_TRUE(stream->Read(body, 1, sizeof body));
  EXPECT_FALSE(stream->Read(body, 1, 1)) << "nothing follows the grid layouts";
  stream->Close();
  delete stream;
  auto int32At = [&](size_t at) {
    return static_cast<int32_t>(body[at] | body[at + 1] << 8 | body[at + 2] << 16 | uint32_t{body[at + 3]} << 24);
  };
  EXPECT_EQ(int32At(0), 1);  // data build
  EXPECT_EQ(int32At(4), 6);  // levels: harbour, gems, library, slide, gallery, mosaic
  EXPECT_EQ(int32At(8), 0);  // first level
  const int32_t levelTypes[] = {0x4001, 0xC005, 0x4001, 0xC004, 0xC003, 0xC002};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(int32At(12 + 4 * i), levelTypes[i]) << i;
  EXPECT_EQ(int32At(36), 2);  // panels: collection, tools
  EXPECT_EQ(int32At(40), 0x2001);
  EXPECT_EQ(int32At(44), 0x2002);
  EXPECT_EQ(body[48], 1);
  EXPECT_EQ(body[49], 1);
  EXPECT_EQ(int32At(50), 512);
  EXPECT_EQ(int32At(54), 512);
  EXPECT_EQ(int32At(58), 512);
  EXPECT_EQ(int32At(62), 256);
}

// What the kind's reader took after the layered part: the menu scene's moving and still
// entries, the labels, the timer's text place.
void ExpectAdditions(const mkdata::ScreenSource& screen, CScreenLayeredBase* read) {
  if (auto* menu = dynamic_cast<CScreenLayeredMenu*>(read)) {
    ASSERT_EQ(menu->m_MovingCount, screen.moving.size());
    for (uint32_t i = 0; i < menu->m_MovingCount; ++i) {
      const MenuSceneEntry& entry = menu->m_pMoving[i];
      EXPECT_EQ(entry.element, screen.moving[i].element);
      EXPECT_EQ(entry.hidden != 0, screen.moving[i].hidden);
      EXPECT_EQ(entry.fitted != 0, screen.moving[i].fitted);
      EXPECT_EQ(entry.zoom, screen.moving[i].zoom);
      EXPECT_EQ(entry.slideX, screen.moving[i].slide[0]);
      EXPECT_EQ(entry.slideY, screen.moving[i].slide[1]);
    }
    ASSERT_EQ(menu->m_StillCount, screen.still.size());
    for (uint32_t i = 0; i < menu->m_StillCount; ++i) EXPECT_EQ(menu->m_pStill[i].element, screen.still[i]);
  } else if (auto* labels = dynamic_cast<CScreenLayeredLabels*>(read)) {
    ASSERT_EQ(labels->m_LabelCount, screen.labels.size());
    for (uint32_t i = 0; i < labels->m_LabelCount; ++i) {
      const LabelRecord& label = labels->m_pLabels[i];
      EXPECT_EQ(label.element, screen.labels[i].element);
      EXPECT_EQ(label.bottom != 0, screen.labels[i].bottom);
      EXPECT_EQ(label.slide, screen.labels[i].slide);
      EXPECT_EQ(label.anchor.x, screen.labels[i].anchor[0]);  // layout factors of 1
      EXPECT_EQ(label.anchor.y, screen.labels[i].anchor[1]);
      EXPECT_EQ(label.anchor.z, screen.labels[i].anchor[2]);
      EXPECT_EQ(label.side, screen.labels[i].side);
    }
  } else {
    auto* timer = dynamic_cast<CScreenLayeredTimer*>(read);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->m_TextPosition.x, screen.textPosition[0]);
    EXPECT_EQ(timer->m_TextPosition.y, screen.textPosition[1]);
    EXPECT_EQ(timer->m_TextHeight, screen.textHeight);
  }
}

// The menu scenes, the labels and the timer: the game's readers give back every element, stage
// entry, element order and addition of the sources, and nothing follows the additions.
TEST_F(SampleDataReadBackTest, LayeredScreenDescriptionsReadBackAsTheirSources) {
  size_t screens = 0;
  for (const mkdata::ScreenSource& screen : sources_.screens) {
    SCOPED_TRACE(screen.origin.file);
    if (MakeScreen(screen.kind, &Data(), 0) == nullptr) continue;
    ++screens;
    CUtilsStream* stream = world.OpenRawFile(FileOf(NamesOf(screen.kind).description, screen).c_str(), 324, "Sample",
                                             kRawOpenAny);
    ASSERT_NE(stream, nullptr) << test::ToUtf8(Data().lastError);
    std::unique_ptr<CScreenLayeredBase> screenRead = MakeScreen(screen.kind, &Data(), static_cast<uint16_t>(screen.index));
    CScreenLayeredBase& read = *screenRead;
    ASSERT_EQ(read.ReadReleaseData(stream), RESULT_OK);
    EXPECT_EQ(read.m_ReferenceWidth, static_cast<float>(screen.reference[0]));
    EXPECT_EQ(read.m_ReferenceHeight, static_cast<float>(screen.reference[1]));
    ASSERT_EQ(read.m_ElementCount, screen.elements.size());
    for (uint32_t i = 0; i < read.m_ElementCount; ++i) {
      SCOPED_TRACE(screen.elements[i].name);
      const mkdata::ScreenElementSource& source = screen.elements[i];
      const ScreenElement& element = read.m_pElements[i];
      const float w = static_cast<float>(source.width) / 2, h = static_cast<float>(source.height) / 2;
      EXPECT_EQ(element.flags, source.flags);
      EXPECT_EQ(element.key, 0u);
      EXPECT_EQ(element.itemId, 0u);
      EXPECT_EQ(element.position.x, source.x);
      EXPECT_EQ(element.position.y, source.y);
      EXPECT_EQ(element.hitOffset.x, source.x);
      EXPECT_EQ(element.hitOffset.y, source.y);
      EXPECT_EQ(element.hintRadius, std::max(w, h));
      EXPECT_EQ(element.parallax.x, 0.0f);
      EXPECT_EQ(element.parallax.y, 0.0f);
      const float bounds[4] = {source.x - w, source.y - h, source.x + w, source.y + h};
      for (int side = 0; side < 4; ++side) EXPECT_EQ(element.bounds[side], bounds[side]);
      EXPECT_EQ(read.m_pElementOrder[i], i);
    }
    ASSERT_EQ(read.m_StageCount, screen.stages.size());
    for (uint32_t stage = 0; stage < read.m_StageCount; ++stage) {
      const ElementEntry* entries = read.GetStage(stage)->entries;
      ASSERT_NE(entries, nullptr);
      for (uint32_t i = 0; i < read.m_ElementCount; ++i) {
        std::vector<uint32_t> expected;
        for (const mkdata::StageEntrySource& entry : screen.stages[stage]) {
          if (entry.element == i) expected = entry.values;
        }
        EXPECT_EQ(std::vector<uint32_t>(entries[i].values, entries[i].values + entries[i].count), expected);
      }
    }
    ExpectAdditions(screen, &read);
    EXPECT_TRUE(StreamValues(stream).AtEnd()) << "nothing follows the additions";
    stream->Close();
    delete stream;
    // The animation list through the game's reader: each animation where the source puts it.
    const char16_t* animations = NamesOf(screen.kind).animations;
    if (animations != nullptr) {
      ASSERT_EQ(read.LoadAnimations(FileOf(animations, screen).c_str()), RESULT_OK);
      ASSERT_NE(read.m_ppAnimations, nullptr);
      size_t present = 0;
      for (uint32_t slot = 0; slot < read.m_ElementCount * kModifierKindCount; ++slot) {
        present += read.m_ppAnimations[slot] != nullptr ? 1 : 0;
      }
      EXPECT_EQ(present, screen.animations.size());
      for (const mkdata::AnimationSource& animation : screen.animations) {
        EXPECT_NE(read.m_ppAnimations[animation.element * kModifierKindCount + animation.kind], nullptr);
      }
    }
    read.Release();
  }
  EXPECT_EQ(screens, 4u) << "two menu scenes, the labels and the timer";
}

// Each screen's model and collision mesh hold one quad group per element (a triangle list) named
// after it, the model's with the element's picture; the animation list has the element word.
TEST_F(SampleDataReadBackTest, ScreenModelsHoldOneGroupPerElement) {
  for (const mkdata::ScreenSource& screen : sources_.screens) {
    SCOPED_TRACE(screen.origin.file);
    const ScreenNames names = NamesOf(screen.kind);
    for (const char16_t* pattern : {names.model, names.collision}) {
      if (pattern == nullptr) continue;
      ASSERT_EQ(FindPackerEntry(FileOf(pattern, screen).c_str(), &Data().mainArchive), RESULT_OK);
      C3DObjectRaw raw(&Data());
      ASSERT_EQ(raw.LoadFromPacker(&Data().mainArchive), RESULT_OK);
      const RawModelData& data = *raw.GetData();
      ASSERT_EQ(data.groupCount, screen.elements.size());
      EXPECT_EQ(data.indexCount, 6 * data.groupCount);
      EXPECT_EQ(data.vertexCount, 4 * data.groupCount);
      for (uint32_t g = 0; g < data.groupCount; ++g) {
        EXPECT_EQ(data.groups[g].primitiveKind, kPrimitiveTriangleList);
        EXPECT_EQ(std::string(data.groupNames[g].text), screen.elements[g].name);
        const mkdata::ScreenElementSource& element = screen.elements[g];
        if (pattern == names.model) {
          EXPECT_EQ(std::string(data.textureNames[g].text), element.texture);
        } else {
          // An interface object's collision quad stands where it is drawn, every other one
          // around its anchor.
          EXPECT_EQ(data.positions[4 * g].x, (element.interfaceObject ? element.x : 0.0f) - element.width / 2.0f);
        }
      }
      raw.Free();
    }
    const std::string animations = names.animations == nullptr ? "" : EntryBytes(FileOf(names.animations, screen).c_str());
    EXPECT_EQ(animations.empty(), names.animations == nullptr);
    if (!animations.empty()) {
      EXPECT_EQ(mkdata::AnimationListElements(animations), static_cast<int64_t>(screen.elements.size()));
    }
  }
}

// Every picture decodes at its recipe's size, a localised one in every language; the sample has
// one picture of each format the game reads.
TEST_F(SampleDataReadBackTest, EveryPictureDecodesAtItsSizeInEveryLanguage) {
  ASSERT_FALSE(sources_.pictures.empty());
  std::set<std::string> formats;
  for (const mkdata::PictureRecipe& picture : sources_.pictures) {
    formats.insert(picture.name.substr(picture.name.rfind('.')));
    std::vector<std::string> names = {picture.name};
    for (size_t l = 1; picture.localised && l < sources_.languages.size(); ++l) {
      names.push_back(mkdata::LocalisedName(picture.name, sources_.languages[l].code));
    }
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      ASSERT_EQ(FindPackerEntry(test::ToUtf16(name).c_str(), &Data().mainArchive), RESULT_OK);
      C3DTextureRaw decoded(&Data());
      ASSERT_EQ(decoded.LoadFromPacker(&Data().mainArchive), RESULT_OK);
      EXPECT_EQ(decoded.GetWidth(), picture.width);
      EXPECT_EQ(decoded.GetHeight(), picture.height);
      // The JPEG and the raw block carry no alpha.
      const bool opaque = name.ends_with(".jpg") || name.ends_with(".raw");
      EXPECT_EQ(decoded.GetBitsPerPixel(), opaque ? 24 : 32);
      decoded.Release();
    }
  }
  EXPECT_EQ(formats, (std::set<std::string>{".jpg", ".png", ".raw", ".tga"}));
}

// The raw block and the TGA keep their file's row order: they are stored bottom row first, so
// that they lie in memory as the PNG and JPEG readers lay every picture (the bottom row first).
TEST_F(SampleDataReadBackTest, RawAndTgaPicturesLieInMemoryAsThePngsDo) {
  const struct {
    const char16_t* name;
    int x, fromTop;    // a pixel of the recipe's drawing, counted from the top
    uint32_t rgb;      // its colour
    int emptyFromTop;  // a row the drawing leaves empty, -1 none
  } kPictures[] = {{u"sh_sign.raw", 20, 8, 0xC03030, 247}, {u"sl_board.tga", 128, 128, 0x8A6A48, -1}};
  for (const auto& picture : kPictures) {
    SCOPED_TRACE(test::ToUtf8(picture.name));
    ASSERT_EQ(FindPackerEntry(picture.name, &Data().mainArchive), RESULT_OK);
    C3DTextureRaw decoded(&Data());
    ASSERT_EQ(decoded.LoadFromPacker(&Data().mainArchive), RESULT_OK);
    const int channels = decoded.GetBitsPerPixel() / 8;
    const auto at = [&](int x, int fromTop) {
      const uint8_t* p = decoded.GetPixels() + (static_cast<size_t>(decoded.GetHeight() - 1 - fromTop) * decoded.GetWidth() + x) * channels;
      return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    };
    EXPECT_EQ(at(picture.x, picture.fromTop), picture.rgb);
    if (picture.emptyFromTop >= 0) {
      EXPECT_EQ(at(picture.x, picture.emptyFromTop), 0u);
    }
    decoded.Release();
  }
}

// The tutorial table: 50 string indices, the ones its entries name, and nothing after them.
TEST_F(SampleDataReadBackTest, TutorialTableHoldsTheIndicesOfItsStrings) {
  mkdata::Resolver resolver;
  mkdata::Diagnostics diagnostics;
  ASSERT_TRUE(resolver.Resolve(sources_, &diagnostics));
  ASSERT_EQ(sources_.game.tutorial.size(), mkdata::kTutorialEntries);
  CUtilsStream* stream = world.OpenRawFile(u"_raw.full.Win32/_menu_tuto.raw", 324, "Sample", kRawOpenAny);
  ASSERT_NE(stream, nullptr) << test::ToUtf8(Data().lastError);
  StreamValues table(stream);
  for (const mkdata::TutorialEntry& entry : sources_.game.tutorial) {
    EXPECT_EQ(static_cast<int32_t>(table.Word()), resolver.StringIndex(entry.string, entry.origin, &diagnostics));
  }
  EXPECT_TRUE(table.Good());
  EXPECT_TRUE(table.AtEnd());
  stream->Close();
  delete stream;
}

}  // namespace

namespace {

// The hint's and the stars' files read by their readers: the sound each names, and nothing after.
TEST_F(SampleDataReadBackTest, HintAndStarsFilesNameTheirSounds) {
  mkdata::Resolver resolver;
  mkdata::Diagnostics diagnostics;
  ASSERT_TRUE(resolver.Resolve(sources_, &diagnostics));
  CHint hint(&Data());
  CStars stars(&Data());
  const struct {
    const char16_t* name;
    std::function<TResult(CUtilsStream*)> read;
    std::function<uint16_t()> sound;
    const mkdata::MenuSound& source;
  } kFiles[] = {
      {u"_raw.full.Win32/_menu_hint.raw", [&](CUtilsStream* s) { return hint.ReadRaw(s); },
       [&] { return hint.GetSound(); }, sources_.game.hintSound},
      {u"_raw.full.Win32/_menu_stars.raw", [&](CUtilsStream* s) { return stars.ReadRaw(s); },
       [&] { return stars.GetSound(); }, sources_.game.starSound},
  };
  for (const auto& file : kFiles) {
    CUtilsStream* stream = world.OpenRawFile(file.name, 324, "Sample", kRawOpenAny);
    ASSERT_NE(stream, nullptr) << test::ToUtf8(Data().lastError);
    EXPECT_EQ(file.read(stream), RESULT_OK);
    EXPECT_EQ(file.sound(), resolver.SoundIndex(file.source.sound, file.source.origin, &diagnostics));
    uint8_t more = 0;
    EXPECT_FALSE(stream->Read(&more, 1, 1));
    stream->Close();
    delete stream;
  }
  EXPECT_EQ(hint.GetSound(), 3);
  EXPECT_EQ(stars.GetSound(), 4);
}

}  // namespace

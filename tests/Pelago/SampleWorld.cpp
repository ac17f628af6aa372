/*
 * Starts and ends the game world for tests over a private copy of the built sample data, and makes
 * menu scenes as archive entries. Changes to the archive read all its entries into memory, alter
 * that list and write the whole file again. Such changes, and those to the fixture's public
 * settings like gameParameters, belong before StartWorld, which hands them to the world.
 * StartWorld sets parameters, registers the recording modules, reads the options and then loads.
 * The recording script is shared state: SetUp and TearDown reset it, and EndWorld reads the leak
 * check's result from it.
 */
#include "SampleWorld.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/RawModelData.h"
#include "Tarnel3D/DestroyModule.h"
#include "TarnelUtils/PackerScanner.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsTables.h"
#include "modelwrite/ModelWriter.h"
#include "pakbuild/PakWriter.h"
#include "support/ModelBytes.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/Text16.h"

namespace pelago_test {

// The file is read in binary so that its line ends stay as they are. A file that cannot be opened
// gives an empty text and no test failure.
std::string SampleGameParameters() {
  // The sample's own game parameters, as the program embeds them.
  std::ifstream file(std::string(PELAGO_SAMPLE_SOURCES) + "/params/game.ini", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The newline in the search keeps a key from matching the end of a longer one. In
// "A=1\nB=2\nC=3\n" the key B is found at 3 and its line ends at 7, so the four characters "B=2\n"
// are exchanged. The text comes back unchanged when no line after the first starts with the key.
std::string WithLine(std::string text, const std::string& key, const std::string& replacement) {
  const std::string line = key + "=";
  const size_t at = text.find("\n" + line);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at, replacement.empty() ? "" : replacement + "\n");
  return text;
}

std::u16string SampleGameString(const std::string& language, const std::string& id) {
  std::ifstream file(std::string(PELAGO_SAMPLE_SOURCES) + "/strings/" + language + ".txt");
  std::string line;
  bool game = false;
  while (std::getline(file, line)) {
    // Each section header switches the search on or off, so the same id in another section is
    // passed over.
    if (!line.empty() && line[0] == '[') {
      game = line.rfind("[game]", 0) == 0;
      continue;
    }
    // Only the first "=" separates, so the text may contain more of them. Spaces before and after
    // that sign are dropped, while those at the end of the text are kept.
    const size_t equals = line.find('=');
    if (!game || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (key != id) continue;
    size_t start = equals + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return test::ToUtf16(line.substr(start));
  }
  ADD_FAILURE() << "no game string " << id << " in " << language;
  return u"";
}

// Lists the entries in the order the scanner meets them. An archive that cannot be opened fails
// the test and gives an empty list.
std::vector<ArchiveEntry> ReadArchive(const std::string& path) {
  std::vector<ArchiveEntry> entries;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    ADD_FAILURE() << "no archive " << path;
    return entries;
  }
  CPackerScanner scanner(file, 0, kBuildScrambleKey);
  PackerScanEntry entry{};
  // All entries are found before any data is read, because the scanner works on the same file
  // handle that the seeks below move about.
  std::vector<PackerScanEntry> found;
  while (scanner.Next(&entry) == CPackerScanner::Step::Entry) found.push_back(entry);
  for (const PackerScanEntry& each : found) {
    std::string data(each.dataSize, '\0');
    // A short read is reported, but the entry is still added, so the list keeps its length. An
    // entry without data passes, since zero bytes are asked for and zero are read.
    if (std::fseek(file, static_cast<long>(each.dataOffset), SEEK_SET) != 0 ||
        std::fread(data.data(), 1, data.size(), file) != data.size()) {
      ADD_FAILURE() << "unreadable archive entry";
    }
    entries.push_back({std::string(reinterpret_cast<const char*>(each.name), each.nameLength), data});
  }
  std::fclose(file);
  return entries;
}

// Uses the same scramble key as ReadArchive, so that what is written here can be read back there.
void WriteArchive(const std::string& path, const std::vector<ArchiveEntry>& entries) {
  pak::PakWriter writer(kBuildScrambleKey, pak::PakWriter::Mode::Permissive);
  for (const ArchiveEntry& entry : entries) writer.AddEntry(entry.name, entry.data);
  std::string error;
  if (!writer.WriteFile(path, &error)) ADD_FAILURE() << "archive not written: " << error;
}

// Writes the fields strictly in the order they are read. Zero bytes go through std::string(count,
// '\0'), because a literal would end at its first zero.
std::string MenuSceneDescription(const std::vector<MenuFixtureElement>& elements) {
  test::ModelBytes description;
  description.Raw(std::string(1, '\x01')).F32(1024).F32(768).U32(0).U32(static_cast<uint32_t>(elements.size()));
  for (const MenuFixtureElement& e : elements) {
    description.Raw(std::string(1, '\0')).U32(0).U32(1).U32(0).F32(e.x).F32(e.y).F32(0).F32(0).F32(0).F32(0);
    description.Raw(std::string(1, '\0')).F32(0).U16(0).F32(0).F32(0).Raw(std::string(3, '\0'));
    // The bounds are corners, not a size: a 100 x 50 element at (10, 20) gets 10, 20, 110, 70.
    description.F32(e.x).F32(e.y).F32(e.x + e.w).F32(e.y + e.h);
  }
  for (size_t i = 0; i < elements.size(); ++i) description.U16(static_cast<uint16_t>(i));
  const auto count = [&elements](bool still) {
    return static_cast<uint32_t>(std::count_if(elements.begin(), elements.end(),
                                               [still](const MenuFixtureElement& e) { return e.still == still; }));
  };
  // The count and the loop below must use the same test on still, or the bytes after them are
  // taken for the wrong fields. Entries keep the index from the whole list: for moving, still,
  // moving this part holds 2 entries with indices 0 and 2, and the still part 1 entry with index
  // 1.
  description.U32(count(false));
  for (size_t i = 0; i < elements.size(); ++i) {
    const MenuFixtureElement& e = elements[i];
    if (e.still) continue;
    description.U32(static_cast<uint32_t>(i)).Raw(std::string{'\0', static_cast<char>(e.fitted ? 1 : 0), 0, 0});
    description.F32(e.zoom).F32(e.slide).F32(e.slide);
  }
  description.U32(count(true));
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].still) description.U32(static_cast<uint32_t>(i)).Raw(std::string(52, '\0'));
  }
  return description.str();
}

std::vector<ArchiveEntry> MenuSceneFiles(int index, const std::vector<MenuFixtureElement>& elements,
                                         const std::string& appName) {
  test::ModelBytes description;
  // The stored length includes the closing zero, so "Sample" is written as 7 followed by seven
  // bytes.
  description.U16(kRawFileVersion).U32(static_cast<uint32_t>(appName.size() + 1)).Raw(appName + '\0');
  description.Raw(MenuSceneDescription(elements));
  modelwrite::ModelContent model;
  model.flags = kModelPositions | kModelDiffuse | kModelTexCoords | kModelTextureNames;
  // One group per element, in the same order as the description. The quad starts at (0, 0), since
  // the description already holds the element's place, and its two triangles share the diagonal
  // from corner 0 to corner 2.
  for (const MenuFixtureElement& e : elements) {
    modelwrite::GroupContent group;
    group.texture = e.texture;
    group.vertices = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {e.w, 0, 0, 0xFFFFFFFF, 1, 0}, {e.w, e.h, 0, 0xFFFFFFFF, 1, 1},
                      {0, e.h, 0, 0xFFFFFFFF, 0, 1}};
    group.indices = {0, 1, 2, 0, 2, 3};
    model.groups.push_back(group);
  }
  std::string modelBytes, animationBytes, error;
  if (!modelwrite::ModelBytes(model, &modelBytes, &error)) ADD_FAILURE() << error;
  // No animations, but a list of the scene's own elements in place of the sample's.
  modelwrite::AnimationListContent animations;
  animations.elements.resize(elements.size());
  if (!modelwrite::AnimationListBytes(animations, &animationBytes, &error)) ADD_FAILURE() << error;
  const std::string name = "_raw.full.Win32/_menu_" + std::to_string(index);
  // The collision mesh is the drawn mesh itself, so both cover the same area.
  return {{name + ".raw", description.str()},
          {name + ".obj.3dx", modelBytes},
          {name + ".col.3dx", modelBytes},
          {name + ".ani.3dx", animationBytes}};
}

SampleDataCopy::SampleDataCopy() {
  // A failed copy throws, so a test does not go on without its data. Removing the file below is no
  // error when it is not there.
  std::filesystem::copy(std::string(PELAGO_RUN_FOLDER) + "/Data_full_Win32", DataFolder(),
                        std::filesystem::copy_options::recursive);
  // A developer's run may have left one in the run folder; the tests start as a fresh install.
  std::filesystem::remove(DataFolder() + "prefetch.params");
}

bool SampleDataCopy::RemoveEntries(const std::string& prefix) {
  std::vector<ArchiveEntry> entries = ReadArchive(ArchivePath());
  const size_t before = entries.size();
  // Searching backwards from position 0 can match only at the start of the name. The archive is
  // written again even when nothing matched.
  std::erase_if(entries, [&prefix](const ArchiveEntry& entry) { return entry.name.rfind(prefix, 0) == 0; });
  WriteArchive(ArchivePath(), entries);
  return entries.size() < before;
}

bool SampleDataCopy::ReplaceEntry(const std::string& name, const std::string& data) {
  std::vector<ArchiveEntry> entries = ReadArchive(ArchivePath());
  bool replaced = false;
  for (ArchiveEntry& entry : entries) {
    if (entry.name == name) {
      entry.data = data;
      replaced = true;
    }
  }
  WriteArchive(ArchivePath(), entries);
  return replaced;
}

// Reads the archive afresh on each call, so earlier changes to it are seen.
std::string SampleDataCopy::EntryData(const std::string& name) const {
  for (const ArchiveEntry& entry : ReadArchive(ArchivePath())) {
    if (entry.name == name) return entry.data;
  }
  ADD_FAILURE() << "no archive entry " << name;
  return "";
}

void SampleWorldFixture::SetUp() {
  test::ResetScript();
  m_clock.frequency = 3000;
  m_clock.counter = 1000;
}

void SampleWorldFixture::TearDown() {
  // The world has to end before the script is reset, since EndWorld still reads the script.
  if (world != nullptr) EndWorld();
  test::ResetScript();
}

TResult SampleWorldFixture::StartWorld(bool withAudio, uint16_t width, uint16_t height, platform::HWND window) {
  // Only the address matters, as a window handle that is not null; being static, it stays valid
  // after this method returns.
  static int fakeWindow;
  world = MakeWorld();
  if (world == nullptr) return RESULT_OUT_OF_MEMORY;
  // The stores and the two paths are members because the world is given bare pointers to them. On
  // an early return below, the world stays set and TearDown ends it.
  m_gameStore.reset(new CUtilsParameters(reinterpret_cast<const uint8_t*>(gameParameters.data()),
                                         static_cast<int32_t>(gameParameters.size())));
  m_engineStore.reset(new CUtilsParameters(nullptr, 0));
  m_archivePath = test::ToUtf16(data.ArchivePath());
  m_dataFolder = test::ToUtf16(data.DataFolder());
  world->m_charsetFontSwitch = 1;
  world->m_platformIndex = kPlatformWin32;
  if (Failed(world->SetParameters(m_engineStore.get(), m_gameStore.get(), nullptr, m_archivePath.c_str(), 0,
                                  FindPackerEntry, u""))) {
    return RESULT_FAILED;
  }
  CWorldData& record = Data();
  if (test::RegisterRecordingRenderer(&record.modules) == nullptr) return RESULT_OUT_OF_MEMORY;
  if (withAudio && test::RegisterRecordingAudio(&record.modules) == nullptr) return RESULT_OUT_OF_MEMORY;
  if (withNetwork && RegisterModuleEntry(MODULE_NETWORK, &record.modules, &kNetworkDescriptors[1], networkModule,
                                         &DestroyModule) == nullptr) {
    return RESULT_OUT_OF_MEMORY;
  }
  // ValidPlatform looks at the modules registered just above, so it has to follow them. A module
  // that was not asked for is given as id 0.
  if (Failed(ValidPlatform(test::kRecordingRendererId, withAudio ? test::kRecordingAudioId : 0, 0,
                           withNetwork ? kNetworkDescriptors[1].id : 0, &record.modules))) {
    return RESULT_FAILED;
  }
  // Set before LoadOptions, so that reading the options already meets the test's store.
  if (passwordStore != nullptr) world->m_pPasswordStore = passwordStore;
  world->LoadOptions(u"Sample", m_dataFolder.c_str(), 0, 0);
  // Set after LoadOptions, which would otherwise have the last word on the language.
  world->m_Language = language;
  if (window == nullptr) window = reinterpret_cast<platform::HWND>(&fakeWindow);
  return world->Load(window, width, height, 32, 0, 0, 1, 1, m_dataFolder.c_str(), kWorldSizeFromVirtual,
                     kWorldSizeFromVirtual);
}

bool SampleWorldFixture::EndWorld() {
  world->Release();
  delete world;
  world = nullptr;
  const test::RecordingScript& script = test::Script();
  // Without a leak check the result is false, even if no list has anything in it. The pointer is
  // cleared above so that TearDown does not end the world twice.
  bool empty = script.leakChecked;
  for (size_t listed : script.listedAtLeakCheck) empty = empty && listed == 0;
  return empty;
}

}  // namespace pelago_test

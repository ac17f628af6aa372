// The layered screens: each screen's description (".raw" with the raw header), its model
// (".obj.3dx"), its collision mesh (".col.3dx") and its animation list (".ani.3dx"), the files
// its kind has.
#include <algorithm>
#include <memory>

#include "Pelago/DataFileNames.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "common/LittleEndianWriter.h"
#include "common/NamePattern.h"
#include "mkdata/Emitters.h"
#include "mkdata/LevelTypes.h"
#include "mkdata/References.h"
#include "modelwrite/ModelWriter.h"

namespace mkdata {
namespace {

// Content flags: positions, diffuse, texture coordinates, group names, texture names, flags and
// keys for the model; positions, diffuse and group names for the collision mesh, whose white
// vertices take the colour the developer's collision view tints them with (a mesh without
// colours loads black and transparent, and the view would show nothing).
constexpr uint32_t kModelContent = 0x1D150000;
constexpr uint32_t kCollisionContent = 0x01050000;
constexpr uint32_t kTextureFlags = 1;
constexpr uint32_t kTextureKey = 82;
constexpr uint8_t kDescriptionByte = 1;
// Zero bytes after the element index of a still record, which makes the record 4 + 52 = 56 bytes
// long.
constexpr size_t kStillRecordSpare = 52;

// The name patterns of one kind's files. EmitScreen tests the last two for null before it builds,
// counts or adds the file; the description and the model are there for every kind.
struct ScreenFiles {
  const char16_t* description;
  const char16_t* model;
  const char16_t* collision;   // null: the kind has none
  const char16_t* animations;  // null: the kind has none
};

ScreenFiles FilesOf(ScreenKind kind) {
  using namespace pelago::names;
  switch (kind) {
    case ScreenKind::kMenu: return {kMenuFile, kMenuModelFile, kMenuCollisionFile, kMenuAnimationFile};
    case ScreenKind::kLabels: return {kLabelsFile, kLabelsModelFile, nullptr, kLabelsAnimationFile};
    case ScreenKind::kTimer: return {kTimerFile, kTimerModelFile, nullptr, nullptr};
    case ScreenKind::kLevel: return {kLevelFile, kLevelModelFile, kLevelCollisionFile, kLevelAnimationFile};
    // Panels are stored under the tooltip names.
    case ScreenKind::kPanel: return {kTooltipFile, kTooltipModelFile, kTooltipCollisionFile, kTooltipAnimationFile};
  }
  return {};
}

// The panel number of an element: 0 none, else the panel's index + 1.
uint16_t PanelNumber(const ScreenElementSource& element, const References& references) {
  return element.panel.empty() ? 0 : static_cast<uint16_t>(references.Panel(element.panel, element.origin) + 1);
}

// Writes one record of 71 bytes, the same length for every element. The order and width of the
// calls are the format itself: nothing marks a field, so adding, dropping or moving one shifts all
// that follows.
void PutElement(const ScreenElementSource& element, const References& references, toolcommon::LittleEndianWriter* out) {
  const float halfWidth = static_cast<float>(element.width) / 2, halfHeight = static_cast<float>(element.height) / 2;
  out->Put8(0);
  out->Put32(element.key);
  out->Put32(element.flags);
  // No item is written as 0, not as the -1 that GameText gives for an empty word, which would
  // become 0xFFFFFFFF here.
  out->Put32(element.item.empty() ? 0 : static_cast<uint32_t>(references.GameText(element.item, element.origin)));
  out->PutFloat(element.x);
  out->PutFloat(element.y);
  out->PutFloat(0);
  // The hit offset is the anchor, but for an interface object whose collision mesh lies in
  // screen units already.
  out->PutFloat(element.interfaceObject ? 0 : element.x);
  out->PutFloat(element.interfaceObject ? 0 : element.y);
  out->PutFloat(0);
  out->Put8(element.cover[0]);
  // The larger half side: an element of 80 by 30 gives 40.
  out->PutFloat(std::max(halfWidth, halfHeight));
  out->Put16(PanelNumber(element, references));
  out->PutFloat(element.parallax[0]);
  out->PutFloat(element.parallax[1]);
  out->Put8(element.cover[1]);
  out->Put8(0);
  out->Put8(element.silhouette);
  // Lowest x, lowest y, highest x, highest y: an element of 40 by 20 at (100, 50) gives 80, 40,
  // 120, 60. The bounds are absolute, also for elements whose hit offset is not 0.
  for (float bound : {element.x - halfWidth, element.y - halfHeight, element.x + halfWidth, element.y + halfHeight}) {
    out->PutFloat(bound);
  }
}

void PutStage(const ScreenSource& screen, const std::vector<StageEntrySource>& entries,
              toolcommon::LittleEndianWriter* out) {
  // A panel's one stage has no element entries; every other stage gives them all.
  const bool present = screen.kind != ScreenKind::kPanel;
  out->Put32(present ? 1 : 0);
  // The source names only the elements that a stage changes, but the record has an entry for each
  // one in element order, as no element number is written. One without a source entry takes 3
  // bytes, a zero flag and a zero count. With three elements and two values for element 1 only,
  // that is 3 + 11 + 3 = 17 bytes. If a stage names an element twice, the first entry counts.
  for (uint32_t i = 0; present && i < screen.elements.size(); ++i) {
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const StageEntrySource& e) { return e.element == i; });
    out->Put8(entry == entries.end() ? 0 : entry->flag);
    out->Put16(entry == entries.end() ? 0 : static_cast<uint16_t>(entry->values.size()));
    if (entry != entries.end()) {
      for (uint32_t value : entry->values) out->Put32(value);
    }
  }
}

// Writes the tail of the description, whose layout depends on the kind. The menu and label lists
// start with their count; the timer's tail is four plain values without one.
void PutAdditions(const ScreenSource& screen, const References& references, toolcommon::LittleEndianWriter* out) {
  switch (screen.kind) {
    case ScreenKind::kLevel: PutLevelPart(screen, references, out); break;
    case ScreenKind::kPanel: PutPanelPart(screen, references, out); break;
    case ScreenKind::kMenu:
      out->Put32(static_cast<uint32_t>(screen.moving.size()));
      for (const MovingEntrySource& entry : screen.moving) {
        out->Put32(entry.element);
        out->Put8(entry.hidden ? 1 : 0);
        out->Put8(entry.fitted ? 1 : 0);
        // Fills the 4 + 1 + 1 bytes before it up to 8, so the three floats start on a multiple of
        // four within the 20-byte record.
        out->Put16(0);
        out->PutFloat(entry.zoom);
        out->PutFloat(entry.slide[0]);
        out->PutFloat(entry.slide[1]);
      }
      out->Put32(static_cast<uint32_t>(screen.still.size()));
      for (uint32_t element : screen.still) {
        out->Put32(element);
        out->PutBytes(std::string(kStillRecordSpare, '\0'));
      }
      break;
    case ScreenKind::kLabels:
      out->Put32(static_cast<uint32_t>(screen.labels.size()));
      for (const LabelSource& label : screen.labels) {
        out->Put32(label.element);
        out->Put8(label.bottom ? 1 : 0);
        out->Put16(label.slide);
        for (float value : label.anchor) out->PutFloat(value);
        out->Put32(label.side);
      }
      break;
    case ScreenKind::kTimer:
      out->PutFloat(screen.textPosition[0]);
      out->PutFloat(screen.textPosition[1]);
      out->Put32(0);
      out->PutFloat(screen.textHeight);
      break;
  }
}

// One quad per element around its anchor, as a triangle list; the model's groups carry pictures.
modelwrite::ModelContent Mesh(const ScreenSource& screen, bool textured) {
  // Group i stands for element i. The animation list names its groups by element number, and
  // CheckScreenCounts expects as many groups as elements, so no element may be skipped here, not
  // even one without a picture.
  modelwrite::ModelContent content;
  content.flags = textured ? kModelContent : kCollisionContent;
  for (const ScreenElementSource& element : screen.elements) {
    modelwrite::GroupContent group;
    group.name = element.name;
    if (textured) {
      group.texture = element.texture;
      group.textureFlags = kTextureFlags;
      group.textureKey = kTextureKey;
    }
    const float w = static_cast<float>(element.width) / 2, h = static_cast<float>(element.height) / 2;
    const float* uv = element.uv;
    // Corners 0 and 1 lie at the lower y, 2 and 3 at the higher, each pair from low x to high. uv
    // holds two opposite corners: u comes from uv[0] or uv[2], v from uv[1] or uv[3].
    const float corners[4][4] = {{-w, -h, uv[0], uv[1]}, {w, -h, uv[2], uv[1]}, {-w, h, uv[0], uv[3]}, {w, h, uv[2], uv[3]}};
    // An interface object is hit-tested without its offset: its collision quad stands where it is drawn.
    const bool absolute = !textured && element.interfaceObject;
    for (const auto& corner : corners) {
      modelwrite::VertexContent vertex;
      // This must agree with the hit offset in PutElement, or the anchor would count twice or not
      // at all. For an element 40 wide at x 100, the usual quad runs from -20 to 20 with an offset
      // of 100, while an interface object's runs from 80 to 120 with an offset of 0.
      vertex.x = corner[0] + (absolute ? element.x : 0);
      vertex.y = corner[1] + (absolute ? element.y : 0);
      vertex.u = corner[2];
      vertex.v = corner[3];
      group.vertices.push_back(vertex);
    }
    // The two triangles share the edge between corners 1 and 2 and wind the same way, so both face
    // the same side.
    group.indices = {0, 1, 2, 2, 1, 3};
    content.groups.push_back(std::move(group));
  }
  return content;
}

modelwrite::AnimationListContent Animations(const ScreenSource& screen) {
  modelwrite::AnimationListContent content;
  // One list for each element, empty for those that do not move, so that the element count of the
  // file matches the screen's.
  content.elements.resize(screen.elements.size());
  for (const AnimationSource& animation : screen.animations) {
    modelwrite::ModifierContent modifier;
    modifier.kind = animation.kind;
    modifier.stepLength = animation.step;
    modifier.group = static_cast<int32_t>(animation.element);
    // The values of all keys lie in one row and are shared out evenly: 6 values with 2 durations
    // give 3 for each key, 0 to 2 for the first and 3 to 5 for the second. This needs at least one
    // duration, as the count divides here, and a number of values that is a multiple of it; any
    // remainder would be dropped.
    const size_t perKey = animation.values.size() / animation.durations.size();
    for (size_t k = 0; k < animation.durations.size(); ++k) {
      modelwrite::KeyContent key;
      key.duration = animation.durations[k];
      key.values.assign(animation.values.begin() + static_cast<std::ptrdiff_t>(k * perKey),
                        animation.values.begin() + static_cast<std::ptrdiff_t>((k + 1) * perKey));
      modifier.keys.push_back(std::move(key));
    }
    // The element number is used as an index unchecked, so it must be below the screen's element
    // count.
    content.elements[animation.element].push_back(std::move(modifier));
  }
  return content;
}

std::string FileName(const char16_t* pattern, const ScreenSource& screen) {
  return toolcommon::NameOf(pattern, {RawPrefix(), std::to_string(screen.index)});
}

// The draw groups of a model file as the engine reads it; -1 when it does not read it.
int64_t GroupsOf(const std::string& bytes) {
  // Loading the bytes just built through the engine's own reader gives the count that the engine
  // will see, rather than the one the mesh was meant to have.
  auto world = std::make_unique<CWorldData>();
  C3DObjectRaw raw(world.get());
  int64_t groups = -1;
  // The count is copied out before Free, which runs whether or not the load succeeded.
  if (raw.LoadFromMemory(bytes.data(), bytes.size(), u"model.3dx") == RESULT_OK) groups = raw.GetData()->groupCount;
  raw.Free();
  return groups;
}

// Builds all the screen's files in memory, compares their counts, and only then adds entries to
// the output. A word that cannot be resolved is recorded as an error but does not stop the screen;
// its placeholder goes into the description.
void EmitScreen(const ScreenSource& screen, const Resolver& resolver, const std::string& appName, DataOutput* output,
                Diagnostics* diagnostics) {
  const ScreenFiles files = FilesOf(screen.kind);
  const References references(resolver, screen, diagnostics);
  toolcommon::LittleEndianWriter body;
  body.Put8(kDescriptionByte);
  body.PutFloat(static_cast<float>(screen.reference[0]));
  body.PutFloat(static_cast<float>(screen.reference[1]));
  body.Put32(static_cast<uint32_t>(screen.stages.size()));
  body.Put32(static_cast<uint32_t>(screen.elements.size()));
  for (const ScreenElementSource& element : screen.elements) PutElement(element, references, &body);
  for (const std::vector<StageEntrySource>& stage : screen.stages) PutStage(screen, stage, &body);
  // One 16-bit number for each element after the stages, here simply 0, 1, 2 and so on.
  for (uint32_t i = 0; i < screen.elements.size(); ++i) body.Put16(static_cast<uint16_t>(i));
  PutAdditions(screen, references, &body);

  // The meshes and the list first: a screen whose files disagree is not written at all.
  std::string model, collision, animations, error;
  // The tests run from left to right and stop at the first failure, so error holds that one's
  // message. A mesh or list that the kind does not have is not built.
  if (!modelwrite::ModelBytes(Mesh(screen, true), &model, &error) ||
      (files.collision != nullptr && !modelwrite::ModelBytes(Mesh(screen, false), &collision, &error)) ||
      (files.animations != nullptr && !modelwrite::AnimationListBytes(Animations(screen), &animations, &error))) {
    diagnostics->Error(screen.origin, error);
    return;
  }
  ScreenCounts counts{static_cast<int64_t>(screen.elements.size())};
  counts.modelGroups = GroupsOf(model);
  if (files.collision != nullptr) counts.collisionGroups = GroupsOf(collision);
  if (files.animations != nullptr) counts.animationElements = AnimationListElements(animations);
  // The description is added only when the counts agree, and the remaining files only when the
  // description went in.
  if (!CheckScreenCounts(counts, screen.origin, diagnostics) ||
      !AddRawEntry(FileName(files.description, screen), appName, body.Bytes(), screen.origin, output, diagnostics)) {
    return;
  }
  output->AddEntry(FileName(files.model, screen), model, screen.origin, diagnostics);
  if (files.collision != nullptr) output->AddEntry(FileName(files.collision, screen), collision, screen.origin, diagnostics);
  if (files.animations != nullptr) {
    output->AddEntry(FileName(files.animations, screen), animations, screen.origin, diagnostics);
  }
  const LevelTypePart* type = screen.kind == ScreenKind::kLevel ? FindLevelType(screen.level.type) : nullptr;
  // The silhouette file holds the same bytes as the model, under a second name, for the level
  // types that ask for it.
  if (type != nullptr && type->silhouetteModel) {
    output->AddEntry(FileName(pelago::names::kLevelSilhouetteFile, screen), model, screen.origin, diagnostics);
  }
}

}  // namespace

// Reads the first four bytes as a little-endian number, starting from the highest: 05 00 00 00
// gives 5. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended into the
// higher bits. Fewer than four bytes give -1, which cannot be mistaken for a count.
int64_t AnimationListElements(const std::string& bytes) {
  if (bytes.size() < 4) return -1;
  uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
  return word;
}

bool CheckScreenCounts(const ScreenCounts& counts, const Origin& origin, Diagnostics* diagnostics) {
  const std::pair<int64_t, const char*> others[] = {{counts.modelGroups, "draw groups of the model"},
                                                     {counts.collisionGroups, "draw groups of the collision mesh"},
                                                     {counts.animationElements, "elements of the animation list"}};
  bool equal = true;
  // Goes through all the counts instead of stopping at the first mismatch, so each file that
  // disagrees gets its own error.
  for (const auto& [count, what] : others) {
    if (count == kNoFile || count == counts.elements) continue;
    diagnostics->Error(origin, std::to_string(counts.elements) + " elements but " + std::to_string(count) + " " + what);
    equal = false;
  }
  return equal;
}

void EmitScreens(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                 DataOutput* output, Diagnostics* diagnostics) {
  // A screen that fails returns early from EmitScreen alone, so the others are still written.
  // Screens that the construct file does not list are written too.
  for (const ScreenSource& screen : sources.screens) EmitScreen(screen, resolver, appName, output, diagnostics);
}

}  // namespace mkdata

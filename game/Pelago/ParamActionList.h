#pragma once
// Stage changes as data: a list of targets from a description, bound to one action on the
// world's levels and tooltip panels (show these elements, lock that panel, set that level's
// stage). Each action is a class of its own; the stored form is the same for all: uint8 count,
// then count targets of the action's width (1, 2 or 4 bytes, little-endian).
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CPelagoWorld;
class CScreenLayeredLevelBase;
class CUtilsStream;
struct CWorldData;
struct ScreenElement;

// The argument every list but the panels' hand-over takes.
constexpr int32_t kNoActionArgument = -1;

class CParamActionList : public CRootObject {
 public:
  ~CParamActionList() override;
  CParamActionList(const CParamActionList&) = delete;
  CParamActionList& operator=(const CParamActionList&) = delete;

  // Applies the action to every target in stored order. Targets that name nothing are skipped.
  virtual TResult Execute(int32_t argument) = 0;
  void Clear();
  TResult Save(CUtilsStream* stream) const;
  // Replaces the targets; a short read fails and leaves the list empty.
  TResult Load(CUtilsStream* stream);
  // True when every target names a level, panel, element or stage the world has: descriptions
  // are checked once all screens are read, so that a bad index is refused at the start.
  virtual bool TargetsExist(const CPelagoWorld& world) const = 0;

  uint8_t Count() const { return m_Count; }
  uint32_t Target(uint32_t i) const { return m_pTargets[i]; }

 protected:
  CParamActionList(CWorldData* world, uint32_t width) : m_pWorld(world), m_Width(width) {}
  // The game world of the record; null when the record belongs to another world.
  CPelagoWorld* World() const;
  // The element an element reference names: of a panel, or of a level that is a hidden-object
  // scene (other levels take no element changes from the lists); null otherwise.
  ScreenElement* ReferencedElement(uint32_t ref, bool* onPanel) const;
  // The level a target's high byte names, or null.
  static CScreenLayeredLevelBase* TargetLevel(const CPelagoWorld& world, uint32_t target);
  // change(element, onPanel) on the element of every target that names one (ReferencedElement).
  template <typename Change>
  void ChangeReferencedElements(Change change) const {
    for (uint32_t i = 0; i < m_Count; ++i) {
      bool onPanel = false;
      if (ScreenElement* element = ReferencedElement(m_pTargets[i], &onPanel)) change(*element, onPanel);
    }
  }
  // The element of a level named by a target of low byte element, high byte level; null when
  // the level or the element is not there.
  static ScreenElement* LevelByteElement(const CPelagoWorld& world, uint32_t target);
  // Sets flag on every such element.
  void SetLevelByteFlag(uint32_t flag) const;
  bool LevelByteElementsExist(const CPelagoWorld& world) const;
  // True when every target is an element reference to an existing element.
  bool ElementRefsExist(const CPelagoWorld& world) const;
  // True when every target, shifted right by shift, is an index of the world's panels.
  bool PanelIndicesExist(const CPelagoWorld& world, uint32_t shift) const;

  CWorldData* m_pWorld;

 private:
  uint32_t m_Width;
  uint32_t* m_pTargets = nullptr;  // widened to 32 bits in memory
  uint8_t m_Count = 0;
};

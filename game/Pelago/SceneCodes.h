#pragma once
// The hidden-object scene's one table of element kinds and level states: row n is kind n and
// state n. Only the two-letter codes are read (developer display, timed-mode keys); the names
// carry the vocabulary.
#include <cstdint>

struct SceneCode {
  char code[3];
  int32_t number;
  const char* name;
  const char* secondName;
};

constexpr uint32_t kSceneCodeCount = 14;
extern const SceneCode kSceneCodes[kSceneCodeCount];

// The two letters of kind or state n; null beyond the table.
const char* SceneCodeOf(int32_t n);

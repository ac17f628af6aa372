/*
 * Lookups index the constant table by position and never compare the number field, so rows must
 * stay in number order.
 */
#include "Pelago/SceneCodes.h"

const SceneCode kSceneCodes[kSceneCodeCount] = {
    {"XO", 0, "EXTRA_OBJECTS", "ON_EXTRA_OBJECTS"},
    {"HO", 1, "HIDDEN_OBJECTS", "ON_HIDDEN_OBJECTS"},
    {"CO", 2, "COLLECTION_OBJECTS", "ON_COLLECTION_OBJECTS"},
    {"BO", 3, "BONUS_OBJECTS", "ON_BONUS_OBJECTS"},
    {"BT", 4, "", ""},
    {"FX", 5, "", ""},
    {"AO", 6, "ARROW_OBJECTS", ""},
    {"QZ", 7, "QUIZZ_OBJECTS", "ON_QUIZZ_OBJECTS"},
    {"GO", 8, "", "ON_GHOST_OBJECTS"},
    {"IT", 9, "", ""},
    {"SO", 10, "", ""},
    {"BG", 11, "", ""},
    {"FG", 12, "", ""},
    {"IO", 13, "", ""},
};

const char* SceneCodeOf(int32_t n) {
  // 13 gives "IO", while -1 and 14 give null, so callers must check before reading letters.
  return n >= 0 && static_cast<uint32_t>(n) < kSceneCodeCount ? kSceneCodes[n].code : nullptr;
}

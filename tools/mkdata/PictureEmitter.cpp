// The pictures of the art recipes as entries at the archive's root, each in the format its name asks for.
#include "common/PictureFile.h"
#include "common/TextPainter.h"
#include "mkdata/Emitters.h"

namespace mkdata {

void EmitPictures(const SampleSources& sources, const std::string& fontPath, uint32_t faceIndex, DataOutput* output,
                  Diagnostics* diagnostics) {
  if (sources.pictures.empty() || sources.languages.empty()) return;
  toolcommon::TextPainter painter;
  std::string error;
  if (!painter.Open(fontPath, faceIndex, &error)) {
    diagnostics->Error(sources.pictures.front().origin, error);
    return;
  }
  for (const PictureRecipe& recipe : sources.pictures) {
    const size_t languages = recipe.localised ? sources.languages.size() : 1;
    for (size_t l = 0; l < languages; ++l) {
      const LanguageStrings& language = sources.languages[l];
      // A field fault is the same in every language: it is told once, with English.
      Diagnostics repeated;
      toolcommon::Canvas canvas(recipe.width, recipe.height);
      DrawPicture(recipe, language, &painter, &canvas, l == 0 ? diagnostics : &repeated, diagnostics);
      std::string file;
      if (!toolcommon::PictureFileBytes(canvas, recipe.name, &file, &error)) {
        diagnostics->Error(recipe.origin, error);
        continue;
      }
      // English is the plain name: the game falls back to it for every language without its own.
      output->AddEntry(l == 0 ? recipe.name : LocalisedName(recipe.name, language.code), file, recipe.origin,
                       diagnostics);
    }
  }
}

}  // namespace mkdata

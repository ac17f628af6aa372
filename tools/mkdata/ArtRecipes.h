#pragma once
// The picture recipes art/*.art: "picture NAME size=WxH [localised=1]" starts a picture (a PNG
// archive entry at the archive's root, a run-length TGA one for a NAME ending in ".tga"), the
// statements after it draw onto it in order:
//   fill PAINT                                   the whole picture
//   rect at=x,y size=WxH [radius=r] PAINT        a rectangle, its corners rounded
//   ellipse centre=x,y radius=rx,ry PAINT
//   polygon points=x,y,x,y,... PAINT
//   star centre=x,y outer=R inner=r tips=n PAINT
//   stroke points=x,y,x,y,... width=w PAINT      an open line
//   noise seed=n cell=c [octaves=k] colour=#AARRGGBB   value noise tinting what is drawn
//   text value=@id|"words" centre=x,y height=h [max_width=w] colour=#AARRGGBB
// PAINT is colour=#AARRGGBB, linear=x0,y0,x1,y1 from=# to=#, or radial=cx,cy,r from=# to=#.
// A localised picture is drawn once per language, its "@id" texts taken from that language: the
// English one under NAME, the others under NAME's stem, ".LL" and its extension.
#include <string>
#include <vector>

#include "common/Canvas.h"
#include "common/TextPainter.h"
#include "mkdata/Statements.h"
#include "mkdata/StringsSource.h"

namespace mkdata {

struct PictureRecipe {
  Origin origin;
  std::string name;
  int width = 0;
  int height = 0;
  bool localised = false;
  std::vector<Statement> operations;
};

// Appends the file's pictures. Sides must be powers of two up to 1024, and a name that carries
// its size (".WxH.") must carry the real one.
void ParseArtFile(const SourceFile& file, std::vector<PictureRecipe>* pictures, Diagnostics* diagnostics);

// Draws the recipe with the texts of language. Field faults go to fieldDiagnostics, a text the
// font cannot draw to diagnostics.
void DrawPicture(const PictureRecipe& recipe, const LanguageStrings& language, toolcommon::TextPainter* painter,
                 toolcommon::Canvas* canvas, Diagnostics* fieldDiagnostics, Diagnostics* diagnostics);

// "name.png" in language code "fr": "name.fr.png" (the game's rule: the code before the last dot).
std::string LocalisedName(const std::string& name, const std::string& code);

}  // namespace mkdata

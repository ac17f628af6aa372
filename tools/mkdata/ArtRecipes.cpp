/*
 * Turns picture recipe statements into PictureRecipe records and later draws them on a canvas.
 * ParseArtFile checks a picture's own fields at once but stores its drawing statements unread.
 * DrawPicture interprets those on each call, because a text may depend on the language. Paint,
 * points and text have helpers that read from the same FieldReader as the drawing using them.
 * Errors are reported and the work goes on, so the caller has to look at the diagnostics to learn
 * whether a picture is good.
 */
#include "mkdata/ArtRecipes.h"

#include <string>
#include <vector>

#include "common/Paint.h"
#include "common/Shapes.h"
#include "common/ValueNoise.h"
#include "textwrite/TextWriter.h"

namespace mkdata {
namespace {

using toolcommon::Colour;
using toolcommon::Paint;
using toolcommon::Point;

constexpr int kLargestSide = 1024;

// A power of two has a single bit set, and side - 1 flips that bit and those below it: 64 & 63 is
// 0, but 96 & 95 is 64. The lower bound is needed because 0 would pass the bit test.
bool PowerOfTwo(int side) { return side >= 1 && side <= kLargestSide && (side & (side - 1)) == 0; }

// The limit of four digits also keeps std::stoi in NamedSize within int, so it cannot throw.
bool Digits(const std::string& text) {
  return !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
}

// "name.WxH.png" carries a size: a dot-separated part of two numbers around an "x".
bool NamedSize(const std::string& name, int* width, int* height) {
  // The first part that fits wins. In "box.64x32.png" the part "box" has an "x", but "bo" is no
  // number, so the search goes on to "64x32" and gives 64 and 32.
  for (const std::string& part : SplitAt(name, '.')) {
    const size_t x = part.find('x');
    if (x == std::string::npos || !Digits(part.substr(0, x)) || !Digits(part.substr(x + 1))) continue;
    *width = std::stoi(part.substr(0, x));
    *height = std::stoi(part.substr(x + 1));
    return true;
  }
  return false;
}

std::vector<Point> Points(const std::vector<double>& numbers) {
  std::vector<Point> points;
  // Numbers are taken in pairs, and a last one without a partner makes no point: five numbers give
  // two points.
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
    points.push_back({static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1])});
  }
  return points;
}

// Four linear numbers take precedence over three radial ones, and without either the paint is the
// solid colour, opaque white by default. The fields of all three kinds are read before the choice
// is made.
Paint ReadPaint(FieldReader* fields) {
  const Colour from = Colour::FromArgb(fields->Colour("from", 0xFF000000));
  const Colour to = Colour::FromArgb(fields->Colour("to", 0xFFFFFFFF));
  const std::vector<double> linear = fields->Numbers("linear", {}, 4);
  const std::vector<double> radial = fields->Numbers("radial", {}, 3);
  const Colour colour = Colour::FromArgb(fields->Colour("colour", 0xFFFFFFFF));
  auto f = [](double value) { return static_cast<float>(value); };
  if (linear.size() == 4) return Paint::Linear(f(linear[0]), f(linear[1]), f(linear[2]), f(linear[3]), from, to);
  if (radial.size() == 3) return Paint::Radial(f(radial[0]), f(radial[1]), f(radial[2]), from, to);
  return Paint::Solid(colour);
}

// Gives the text to draw: a value starting with "@" is looked up by id in the language, anything
// else is the text itself. Failures are reported and give an empty text, so the caller can carry
// on.
std::u16string TextOf(const std::string& value, const LanguageStrings& language, const Origin& origin,
                      Diagnostics* diagnostics) {
  if (!value.starts_with("@")) {
    // A literal text is UTF-8, as the strings files are.
    std::vector<std::u16string> lines;
    std::string error;
    if (!textwrite::ParseLines(value, &lines, &error)) {
      diagnostics->Error(origin, error);
      return u"";
    }
    // Only the first line of a literal is used; a text element has no line breaks of its own.
    return lines.empty() ? u"" : lines[0];
  }
  // The game's strings are searched before the common ones, so an id present in both takes the
  // game's text.
  for (const auto* section : {&language.game, &language.commons}) {
    for (const StringEntry& entry : *section) {
      if (entry.id == value.substr(1)) return entry.text;
    }
  }
  diagnostics->Error(origin, "no string named " + value.substr(1));
  return u"";
}

// Carries out one drawing statement on the canvas. The keyword picks the branch, which reads its
// fields with their defaults and ranges, then the paint, and fills the shape. What was drawn
// before stays underneath.
void Draw(const Statement& op, const LanguageStrings& language, toolcommon::TextPainter* painter,
          toolcommon::Canvas* canvas, Diagnostics* fieldDiagnostics, Diagnostics* diagnostics) {
  FieldReader fields(op, fieldDiagnostics);
  auto f = [](double value) { return static_cast<float>(value); };
  const std::string& kind = op.keyword;
  if (kind == "fill") {
    toolcommon::FillShape(canvas, toolcommon::RoundedRect(0, 0, f(canvas->Width()), f(canvas->Height()), 0),
                          ReadPaint(&fields));
  } else if (kind == "rect") {
    const std::vector<double> at = fields.Numbers("at", {0, 0}, 2);
    int width = 0, height = 0;
    fields.Pair("size", 0, 0, &width, &height);
    const double radius = fields.Number("radius", 0, 0, kLargestSide);
    toolcommon::FillShape(canvas, toolcommon::RoundedRect(f(at[0]), f(at[1]), f(width), f(height), f(radius)),
                          ReadPaint(&fields));
  } else if (kind == "ellipse") {
    const std::vector<double> centre = fields.Numbers("centre", {0, 0}, 2);
    const std::vector<double> radius = fields.Numbers("radius", {0, 0}, 2);
    toolcommon::FillShape(canvas, toolcommon::Ellipse(f(centre[0]), f(centre[1]), f(radius[0]), f(radius[1])),
                          ReadPaint(&fields));
  } else if (kind == "polygon" || kind == "stroke") {
    const std::vector<Point> points = Points(fields.Numbers("points", {}));
    const double width = kind == "stroke" ? fields.Number("width", 1, 0, kLargestSide) : 0;
    // A line needs two points and an area three. The check comes before the shape is built, so
    // neither Stroke nor Polygon is given fewer.
    if (points.size() < (kind == "stroke" ? 2u : 3u)) {
      diagnostics->Error(op.origin, kind + " needs more points");
    } else if (kind == "stroke") {
      toolcommon::FillShape(canvas, toolcommon::Stroke(points, f(width)), ReadPaint(&fields));
    } else {
      toolcommon::FillShape(canvas, toolcommon::Polygon(points), ReadPaint(&fields));
    }
  } else if (kind == "star") {
    const std::vector<double> centre = fields.Numbers("centre", {0, 0}, 2);
    const double outer = fields.Number("outer", 1, 0, kLargestSide);
    const double inner = fields.Number("inner", 1, 0, kLargestSide);
    const int tips = fields.Integer("tips", 5, 2, 64);
    toolcommon::FillShape(canvas, toolcommon::Polygon::Star(f(centre[0]), f(centre[1]), f(outer), f(inner), tips),
                          ReadPaint(&fields));
  } else if (kind == "noise") {
    const int seed = fields.Integer("seed", 1, 0, 2147483647);
    const double cell = fields.Number("cell", 32, 1, kLargestSide);
    const int octaves = fields.Integer("octaves", 1, 1, 8);
    toolcommon::ApplyNoise(canvas, toolcommon::ValueNoise(static_cast<uint32_t>(seed), f(cell), octaves),
                           Colour::FromArgb(fields.Colour("colour", 0xFFFFFFFF)));
  } else if (kind == "text") {
    // An unknown id or a malformed literal is reported along with the field faults. A failure to
    // draw goes to diagnostics with the language code added, since the same statement may work in
    // one language and fail in another.
    const std::u16string text = TextOf(fields.Text("value", ""), language, op.origin, fieldDiagnostics);
    const std::vector<double> centre = fields.Numbers("centre", {0, 0}, 2);
    const int height = fields.Integer("height", 32, 2, kLargestSide);
    const int maxWidth = fields.Integer("max_width", 0, 0, kLargestSide);
    const Colour colour = Colour::FromArgb(fields.Colour("colour", 0xFFFFFFFF));
    std::string error;
    if (!painter->Draw(canvas, text, f(centre[0]), f(centre[1]), height, maxWidth, colour, &error)) {
      diagnostics->Error(op.origin, error + " (" + language.code + ")");
    }
  } else {
    diagnostics->Error(op.origin, "unknown drawing " + kind);
    // Returning here skips Finish, as no field of an unknown drawing has been read.
    return;
  }
  fields.Finish();
}

}  // namespace

void ParseArtFile(const SourceFile& file, std::vector<PictureRecipe>* pictures, Diagnostics* diagnostics) {
  // The vector may already hold pictures from other files. Comparing with this size keeps a
  // drawing at the top of this file from being added to the last picture of the previous one.
  const size_t first = pictures->size();
  for (Statement& statement : ParseStatements(file, diagnostics)) {
    if (statement.keyword != "picture") {
      if (pictures->size() == first) {
        diagnostics->Error(statement.origin, statement.keyword + " before the first picture");
      } else {
        pictures->back().operations.push_back(std::move(statement));
      }
      continue;
    }
    PictureRecipe picture;
    picture.origin = statement.origin;
    FieldReader fields(statement, diagnostics);
    if (statement.words.empty()) diagnostics->Error(statement.origin, "a picture needs a name");
    picture.name = statement.words.empty() ? "" : statement.words[0];
    fields.Pair("size", 0, 0, &picture.width, &picture.height);
    picture.localised = fields.Integer("localised", 0, 0, 1) == 1;
    fields.Finish(1);
    if (!PowerOfTwo(picture.width) || !PowerOfTwo(picture.height)) {
      diagnostics->Error(statement.origin, "picture " + picture.name + ": sides must be powers of two up to 1024");
    }
    int namedWidth = 0, namedHeight = 0;
    if (NamedSize(picture.name, &namedWidth, &namedHeight) &&
        (namedWidth != picture.width || namedHeight != picture.height)) {
      diagnostics->Error(statement.origin, "picture " + picture.name + " is not the size its name gives");
    }
    // A picture with faults is appended too, so the drawings after it attach to it and not to the
    // picture before.
    pictures->push_back(std::move(picture));
  }
}

// Runs the operations in file order on the canvas as it was handed in; nothing is cleared first.
void DrawPicture(const PictureRecipe& recipe, const LanguageStrings& language, toolcommon::TextPainter* painter,
                 toolcommon::Canvas* canvas, Diagnostics* fieldDiagnostics, Diagnostics* diagnostics) {
  for (const Statement& op : recipe.operations) Draw(op, language, painter, canvas, fieldDiagnostics, diagnostics);
}

std::string LocalisedName(const std::string& name, const std::string& code) {
  // Only the last dot counts, so a size in the name stays in front of the code: "hud.64x64.png"
  // with "fr" becomes "hud.64x64.fr.png". Without a dot the code goes at the end, "hud.fr".
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + "." + code;
  return name.substr(0, dot) + "." + code + name.substr(dot);
}

}  // namespace mkdata

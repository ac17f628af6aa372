#pragma once
// The text form of the modelwrite command's models and animation lists: one directive per line,
// words separated by blanks, "#" to the end of a line a comment. Numbers are decimal, or
// hexadecimal after "0x".
//
//   flags WORD...          content flags: positions normals diffuse specular texcoords vertices
//                          (the five) materials extras names modifiers textures texflags texkeys all
//   indices 16|32          index size of the file (32 by default)
//   group KIND CULL [NAME] starts a draw group (kind 0 strip, 1 list, 2 fan, 3 lines, 4 line strip,
//                          5 points; cull 0, 1 or 2)
//   texture NAME FLAGS KEY the group's texture name, cache flags and key
//   material W1 ... W17    diffuse, ambient, specular, emissive (r g b a each), power
//   extras A B C           the group's three extra words
//   vertex X Y Z [DIFFUSE [U V [NX NY NZ [SPECULAR]]]]
//   index I ...            group-relative indices (0, 1, 2, ... per vertex when there are none)
//   modifier KIND STEP [GROUP]  a modifier of the current group or element (kinds 0 scale,
//                          1 position, 2 rotation, 3 alpha, 4 colour, 5 vertex positions,
//                          6 texture coordinates), steps of STEP time units
//   key DURATION VALUE ... a key of the current modifier (colour: one ARGB word)
//   element                starts the next element of an animation list
#include <string>

#include "modelwrite/ModelWriter.h"

namespace modelwrite {

// False, with the line and the reason, for text that is not a description of the kind.
bool ParseModel(const std::string& text, ModelContent* content, std::string* error);
bool ParseAnimationList(const std::string& text, AnimationListContent* content, std::string* error);

}  // namespace modelwrite

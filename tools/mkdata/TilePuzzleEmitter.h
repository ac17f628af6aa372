#pragma once
// The tile puzzle's part of its level source and description. Outside the stages:
//   puzzle background=&ELEMENT board=&ELEMENT
// in each stage block:
//   grid columns=W rows=H gap=CELL|none moves=slide,horizontal,vertical,shift,swap,turn,flip
//        shuffle=n highlight=#AARRGGBB [hints=n]
//   pictures front=FILE [back=FILE] [show_board=0|1]
//   masks [columns=m,...] [rows=m,...] [cells_a=m,...] [cells_b=m,...]   (zeros when left out)
//   next [stage=n] [level=level:NAME|end]
//   sounds [move=$name] [solved=$name]
// A stage the game could not play (no move that applies, a gap outside the grid, row and column
// shifting without the slide tool, flipping without a back picture) is an error on its line.
#include "mkdata/LevelTypes.h"

namespace mkdata {

void PutTilePuzzleDescription(const ScreenSource& level, const References& references,
                              toolcommon::LittleEndianWriter* out);

}  // namespace mkdata

#pragma once
// The sliding-block level's part of its source and description. Outside the stages, once:
//   sliding frame=&ELEMENT board=&ELEMENT
// in each stage block:
//   pictures grid=AxB file=PICTURE mask=m,m,...         (A x B entries, row by row; 0 masks a picture)
//   kind cells=dx,dy,dx,dy,... moves=1|2|3              (kinds 0, 1, ... in order; 1 sideways, 2 up and
//                                                        down, 3 both)
//   board size=WxH
//   layout start|solution exit=n targets=c,r,c,r,...    (n: 1 up, 2 down, 3 left, 4 right)
//   block start|solution kind=k at=c,r pictures=p,... [key=1]
//                                                       (the kind's cells in order take the pictures)
//   outcome level=level:NAME|end|- [stage=s] click=$name solved=$name award=n
// Each layout is built as the game reads it and must pass the game's own check of a dealt
// layout, with its pictures unmasked and without being solved as dealt.
#include <string>
#include <vector>

namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

struct ScreenSource;
class References;

// The two element indices, then each stage's record.
void PutSlidingPart(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);
// The piece picture files the stages name.
std::vector<std::string> SlidingPictures(const ScreenSource& level);

}  // namespace mkdata

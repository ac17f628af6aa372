#pragma once
// The shooting gallery's part of its level's description, after every stage's base part. Its
// statements in the level's source:
//   slot &ELEMENT [enabled=0|1]                  the slots, in order (the targets' looks and places)
//   score_anchor at=x,y                          where the score is written
// and in each stage block:
//   gallery spawn=min,max bound=n lifetime=min,max target=n [solve=n] losing=n [solve_popup=s]
//           [button=$s] [miss=$s] [win=$s] [lose=@id] [lose_off=0|1] [hints=n]
//           [next_level=level:NAME|end] [next_stage=n] [grid=CxR] [grid_top=y] [picture=FILE]
//   kind NAME escape=n hit=n [burst=0..7] [sound=$s] appear=s vanish=s [help=@id] [help_slot=n]
//   slot_kinds NAME,...                          one kind per slot
// A source the game could not play (no enabled slot, a bound that never shows a target, ranges
// the wrong way round, durations of 0, indices past their tables) is an error.
namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

struct ScreenSource;
class References;

void PutShootingDescription(const ScreenSource& level, const References& references,
                            toolcommon::LittleEndianWriter* out);

}  // namespace mkdata

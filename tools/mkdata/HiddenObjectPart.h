#pragma once
// The hidden-object scene's statements in a level source (type=hidden_object), its part of the
// description after every stage's base part, its starting profile block and its silhouette
// masks. Outside the stages:
//   scene [parallax=0|1] [sway_done=0|1]
//   mask index=N from=&ELEMENT            mask N from the element's picture (alpha >= 128); masks
//                                         up to the highest index, the others empty
// In each stage block:
//   scene first=XO|HO|CO|BO|AO|QZ [shown=n] [pick=n] [question=@id] [layout=1]
//         [ghost_sound=$s] [ghost_effect=n] [ghost_burst=n]
//   mode XO|HO|CO|BO [burst=n] [found=n] [entry=@id] [exit=@id] [objective=@id] [random=1]
//        [seconds=n] [flashlight=1] [ghosts=1] [next=XO|..|AO|QZ|restart] [stage=n]
//        [level=level:NAME|end] [lock_tooltips=..] [unlock_tooltips=..] [elements=&A,..]
//        [found_sound=$s] [done_sound=$s]
//   negative [objects=level:NAME.ELEMENT,..] [text=@id] [stage=n] [level=..] [next=..|restart]
//   interface objects=level:NAME.ELEMENT,..
//   objects [no_burst=&A,..] [marker=&A,..]
//   depends &ELEMENT on=&PARENT           found, the parent toggles the element
//   answer text=@id [correct=1] [right_text=@id] [right_stage=n] [right_level=..] [right_sound=$s]
//          [wrong_text=@id] [wrong_stage=n] [wrong_level=..] [wrong_sound=$s]     (at most four)
#include <string>

namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

struct ScreenSource;
class References;

void PutHiddenObjectPart(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);
void PutHiddenObjectProfile(const ScreenSource& level, const References& references,
                            toolcommon::LittleEndianWriter* out);

}  // namespace mkdata

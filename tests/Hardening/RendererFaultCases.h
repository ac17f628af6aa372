#pragma once
// The cases every renderer runs: each factory with the list that must hold exactly what it made,
// and loads into the renderer's resources (a model into a mesh, a picture into a cached texture,
// a video with its sound).
#include <functional>
#include <vector>

#include "FaultRun.h"

class C3DEngine;
struct CWorldData;

namespace test {

std::vector<Case> FactoryCases(const std::function<C3DEngine*()>& engineOf, const std::function<CWorldData*()>& worldOf);
std::vector<Case> ResourceLoadCases(const std::function<C3DEngine*()>& engineOf);

}  // namespace test

#include "Pelago/PelagoWorld.h"

TResult CPelagoWorld::Update() { return CManagedWorld::Update(); }
void CPelagoWorld::Render() { CManagedWorld::Render(); }

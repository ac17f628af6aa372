#include "Pelago/PelagoWorld.h"

void CPelagoWorld::SetScreenState(int32_t, bool) {}
void CPelagoWorld::CommitScreenState() {}
void CPelagoWorld::SetSoundVolume(float) {}
void CPelagoWorld::SetMusicVolume(float, bool) {}
void CPelagoWorld::OnOrientationChanged(int32_t) {}
TResult CPelagoWorld::OnSystemEvent(int32_t, uintptr_t) { return RESULT_OK; }
TResult CPelagoWorld::OnScreenSizeChanged(uint16_t, uint16_t) { return RESULT_OK; }
TResult CPelagoWorld::OnSuspend() { return RESULT_OK; }

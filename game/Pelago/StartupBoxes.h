#pragma once
// The message boxes with which a failed start or end tells the player that the game stops. Each
// is shown without an owner window and brought to the foreground.
struct CWorldData;

// The data path is unreachable (no application name).
void ShowWarningBox();
// Loading failed; with a world record whose last-error text is not empty, that text follows in
// parentheses.
void ShowErrorBox(const CWorldData* world);

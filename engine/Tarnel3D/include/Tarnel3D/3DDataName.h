#pragma once
// Resources keep their file names relative to the data folder.
struct CWorldData;

// The part of path that a resource keeps as its name: the file part when the world's data-path
// length is -1, else the path less that many leading units (never beyond its end; any other
// negative length drops nothing).
const char16_t* GetDataRelativeName(const CWorldData* world, const char16_t* path);

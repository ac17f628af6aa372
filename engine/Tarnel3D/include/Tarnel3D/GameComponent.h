#pragma once
// The interface of the parts of a game's interface that the world drives: two-phase life (Load,
// Release, then the owner deletes), the window's messages, size changes, and once a frame Update
// then Render, as the world itself has them.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class CGameComponent : public CRootObject {
 public:
  ~CGameComponent() override = default;

  virtual TResult Load() = 0;
  virtual TResult Release() = 0;
  virtual TResult OnMessage(const platform::WindowMessage* message) = 0;
  virtual TResult Resize() = 0;
  virtual void Update() = 0;
  virtual void Render() = 0;
};

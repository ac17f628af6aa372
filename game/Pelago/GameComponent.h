#pragma once
// The interface of the game world's components (speech bubble, popup texts and the others the
// world makes in its load): each answers the same calls, with harmless defaults, so that a
// component overrides only what it does.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class CGameComponent : public CRootObject {
 public:
  CGameComponent() = default;
  ~CGameComponent() override = default;
  CGameComponent(const CGameComponent&) = delete;
  CGameComponent& operator=(const CGameComponent&) = delete;

  virtual TResult Load() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }
  virtual TResult OnMessage(const platform::WindowMessage* message) {
    (void)message;
    return RESULT_OK;
  }
  virtual TResult Resize() { return RESULT_OK; }
  virtual void Update() {}
  virtual void Render() {}
};

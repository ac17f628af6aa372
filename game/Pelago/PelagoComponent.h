#pragma once
// The engine's component interface with harmless defaults, for the game world's components
// (speech bubble, popup texts and the others the world makes in its load), so that each
// overrides only what it does.
#include "Tarnel3D/GameComponent.h"

class CPelagoComponent : public CGameComponent {
 public:
  CPelagoComponent() = default;
  ~CPelagoComponent() override = default;
  CPelagoComponent(const CPelagoComponent&) = delete;
  CPelagoComponent& operator=(const CPelagoComponent&) = delete;

  TResult Load() override { return RESULT_OK; }
  TResult Release() override { return RESULT_OK; }
  TResult OnMessage(const platform::WindowMessage* message) override {
    (void)message;
    return RESULT_OK;
  }
  TResult Resize() override { return RESULT_OK; }
  void Update() override {}
  void Render() override {}
};

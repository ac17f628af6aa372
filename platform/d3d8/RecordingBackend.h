#pragma once
// The back end of the unit tests: it draws nothing, logs every call (with its text line), answers
// from a script, stands for a machine (desktop mode, capabilities, whether a hardware device
// exists) and flags what a real device would reject or draw wrongly. Clears are painted into a
// picture of the back buffer, so copies from the screen have something to read.
//
//   platform::d3d8::RecordingBackend backend;
//   platform::d3d8::SetBackend(&backend);
//   backend.Script(CallKind::TestCooperativeLevel, D3DERR_DEVICELOST, 2);
#include <cstddef>
#include <cstdint>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/CapsPreset.h"

namespace platform::d3d8 {

struct LoggedCall {
  CallKind kind;
  const void* object;
  uint32_t args[kCallArgumentCount];
  float depth;
  bool recording;  // set while a state block recorded
  bool refused;    // turned down by the layer before it reached the back end
  HRESULT result;
  // DescribeCall's line; a failed or refused call ends in " = 0x88760868" and the like.
  char text[112];
};

class RecordingBackend final : public Backend {
 public:
  RecordingBackend();
  ~RecordingBackend() override;
  RecordingBackend(const RecordingBackend&) = delete;
  RecordingBackend& operator=(const RecordingBackend&) = delete;

  // 1024 x 768 at 60 Hz in X8R8G8B8 unless set.
  void SetDisplayMode(const D3DDISPLAYMODE& mode) { displayMode_ = mode; }
  // CapsPreset::Full unless set.
  void SetCapsPreset(CapsPreset preset) { capsPreset_ = preset; }
  // Without a hardware device, creating a D3DDEVTYPE_HAL device fails with D3DERR_NOTAVAILABLE.
  void SetHardwareDevice(bool present) { hardwareDevice_ = present; }

  // The next `count` calls of the kind answer `result` (count 0: every later one). Scripts for one
  // kind run one after the other; calls no script covers succeed. False when the script is full.
  bool Script(CallKind kind, HRESULT result, uint32_t count = 1);

  uint32_t CallCount() const { return callCount_; }
  const LoggedCall& CallAt(uint32_t index) const { return calls_[index]; }
  uint32_t CountOf(CallKind kind) const;
  // False once an entry or a flag was lost for want of memory.
  bool LogComplete() const { return complete_; }
  void ClearLog();

  // What was flagged: calls refused as invalid, state values outside their state's set, draws
  // whose stride is not the vertex size, indexed draws reaching outside their declared vertices.
  uint32_t FlagCount() const { return flagCount_; }
  const char* FlagAt(uint32_t index) const { return flags_[index].text; }

  // The back buffer's picture, 0xAARRGGBB, top row first; made black by CreateDevice and Reset.
  D3DCOLOR* Picture() { return picture_; }
  uint32_t PictureWidth() const { return pictureWidth_; }
  uint32_t PictureHeight() const { return pictureHeight_; }

  HRESULT Execute(const Call& call) override;
  void Refused(const Call& call, HRESULT result) override;
  void GetDisplayMode(D3DDISPLAYMODE* mode) override { *mode = displayMode_; }
  void GetCaps(D3DDEVTYPE type, D3DCAPS8* caps) override { FillCaps(capsPreset_, type, caps); }
  HRESULT ReadBackBuffer(const IDirect3DDevice8& device, const D3DSURFACE_DESC& desc,
                         const D3DLOCKED_RECT& target) override;

 private:
  struct Scripted {
    CallKind kind;
    HRESULT result;
    uint32_t remaining;  // 0: for ever
  };
  struct Flag {
    char text[160];
  };
  static constexpr uint32_t kMaxScripts = 64;

  HRESULT ScriptedResult(CallKind kind, HRESULT otherwise);
  void Log(const Call& call, HRESULT result, bool refused);
  void AddFlag(const char* what, const char* line);
  void CheckValues(const Call& call, const char* line);
  void CheckDraw(const Call& call, const char* line);
  void PaintClear(const Call& call);
  void ResizePicture(const void* parameters);
  // Grows an array of `size`-byte items to hold `count` + 1.
  bool Reserve(void** items, uint32_t* capacity, uint32_t count, size_t size);

  D3DDISPLAYMODE displayMode_;
  CapsPreset capsPreset_ = CapsPreset::Full;
  bool hardwareDevice_ = true;
  Scripted scripts_[kMaxScripts];
  uint32_t scriptCount_ = 0;
  LoggedCall* calls_ = nullptr;
  uint32_t callCount_ = 0;
  uint32_t callCapacity_ = 0;
  Flag* flags_ = nullptr;
  uint32_t flagCount_ = 0;
  uint32_t flagCapacity_ = 0;
  bool complete_ = true;
  D3DCOLOR* picture_ = nullptr;
  uint32_t pictureWidth_ = 0;
  uint32_t pictureHeight_ = 0;
};

}  // namespace platform::d3d8

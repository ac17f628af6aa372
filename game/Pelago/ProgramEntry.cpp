/*
 * Hands the compiled parameter blocks to a CProgramRun that lives on the stack for the whole run,
 * so its destructor releases whatever is still held when RunProgram returns.
 */
#include "Pelago/ProgramEntry.h"

#include "Pelago/EmbeddedParams.h"
#include "Pelago/ProgramRun.h"

ParamBlocks CompiledParamBlocks() {
  return ParamBlocks{pelago::kEngineParams, pelago::kEngineParamsSize, pelago::kGameParams, pelago::kGameParamsSize};
}

int wWinMain(platform::HINSTANCE instance, platform::HINSTANCE previousInstance, const char16_t* commandLine,
             int showCommand) {
  (void)previousInstance, (void)showCommand;
  return RunProgram(CompiledParamBlocks(), instance, commandLine);
}

int RunProgram(const ParamBlocks& blocks, platform::HINSTANCE instance, const char16_t* commandLine) {
  CProgramRun run(blocks, instance);
  return run.Run(commandLine);
}

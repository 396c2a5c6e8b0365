#pragma once

// What the program calls once at start (static registrars would be dropped from the static
// library): the shell's templates "GameManager", "AdsManager", "LoopBGSoundManager". Its scenes
// are built in scenes/ (scenes::RegisterHomeScenes).
namespace shell {
void RegisterTemplates();
}  // namespace shell

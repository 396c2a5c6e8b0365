#pragma once

// What the program calls once at start (static registrars would be dropped from the static
// library): the shell's templates "GameManager", "AdsManager", "LoopBGSoundManager" and its
// scenes "ModeScene", "LoadingScene".
namespace shell {
void RegisterTemplates();
void RegisterScenes();
}  // namespace shell

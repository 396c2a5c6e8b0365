#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace web {

// Where the page's test driver taps an object. The program hands over the aim its own scripts
// use, so a page test taps a button where a headless script would.
using CentreOf = std::function<engine::Vec2(const engine::GameObject&)>;
void SetCentreOf(CentreOf centreOf);

// The browser's languages, most wanted first (navigator.languages: "hi-IN", "en-US").
std::vector<std::string> BrowserLanguages();
// Keeps the grown-up's choice ("" for none) where the page reads it before the program runs,
// so that its loading and problem screens speak the same language next time.
void KeepLanguageChoice(const std::string& code);

}  // namespace web

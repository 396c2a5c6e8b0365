#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

// The grown-up's choice of the screens' language, behind the parental gate: one big button per
// language the program has, each named in its own language (never translated), and a close
// button; the back key closes it too. A choice is kept with the preferences and shown at once:
// the scene it was made on is built again in the new language.
class LanguagePanel : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "LanguagePanel";
    static constexpr float BUTTON = 260;  // a button's side

    // The gate first, then the panel over the UI camera of `layer`.
    static void Ask(int layer);
    // The panel at once (the gate passed). Null when one is open already.
    static LanguagePanel* Show(int layer);
    // The panel open in the current engine, or null.
    static LanguagePanel* Open();
    // "English", "हिन्दी": how a language names itself.
    static const char* NameOf(const std::string& code);
    // The button of a language ("LanguageHi" for "hi").
    static std::string ButtonName(const std::string& code);

    // Told of every choice once it is kept (the web page keeps a copy for its own screens).
    static void OnChosen(std::function<void(const std::string&)> told);

    void Choose(const std::string& code);
    void Cancel();

protected:
    void Update() override;

private:
    void Close();
    bool closed_ = false;
};

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

// A grown-up's task in front of anything that leaves the app or the slate: a sum of two
// digits whose answer (10 to 18) is typed on number buttons. A child who cannot add passes it
// by chance once in a hundred tries; three wrong answers close it. While it is open it is the
// modal object; the back key and its close button cancel it.
class ParentalGate : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ParentalGate";
    static constexpr int TRIES = 3;

    // Opens the gate over the UI camera of `layer`; `onPassed` runs once the answer is right.
    // Returns null (and runs nothing) when a gate is already open. Throws
    // InvalidOperationError when no camera renders `layer`.
    static ParentalGate* Ask(int layer, std::function<void()> onPassed);
    // `action` behind the gate when `needed`, else at once.
    static void Guard(bool needed, int layer, std::function<void()> action);
    // The gate open in the current engine, or null.
    static ParentalGate* Open();

    // Whether share and rate need the gate: the build setting, changeable for tests.
    static bool LinksNeedGate();
    static void LinksNeedGate(bool value);
    // The sums come from a generator of their own, seeded from the system at start so no two
    // runs ask alike; the headless program seeds it for repeatable runs.
    static void Seed(uint32_t seed);

    int answer() const { return a_ + b_; }
    std::string question() const;
    // The number button of `digit` (0..9).
    engine::GameObject* DigitButton(int digit) const;
    void Press(int digit);
    void Cancel();

protected:
    void Update() override;

private:
    void NewQuestion();
    void ShowTyped();
    void Close(const char* how);

    std::function<void()> onPassed_;
    std::vector<engine::ObjectHandle> digits_;
    engine::ObjectHandle questionLabel_;
    engine::ObjectHandle typedLabel_;
    std::string typed_;
    int a_ = 0, b_ = 0;
    int wrong_ = 0;
    bool closed_ = false;
};

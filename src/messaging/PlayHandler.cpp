/*
 * Keeps the score of one letter in the shared Settings. A reset message clears the stars, shows
 * the letter's dot set and stores how many dots it has; each play message then adds one and
 * compares the share with fixed percentage bands. The reset has to come before a letter's plays,
 * since they divide by the count it stored. Other message types are ignored.
 */
#include "messaging/PlayHandler.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Templates.h"
#include "prefs/Settings.h"
#include "util/Util.h"

namespace {
void Show(const engine::Handle<ui::Sprite>& s, bool shown) {
    if (auto* sprite = s.get()) sprite->gameObject()->SetActive(shown);
}
// A missing sprite counts as not shown, and so does one under an inactive parent.
bool ShownInScene(const engine::Handle<ui::Sprite>& s) {
    auto* sprite = s.get();
    return sprite && sprite->gameObject()->activeInHierarchy();
}
}  // namespace

void PlayHandler::HandleMessage(GameMessage message) {
    switch (message.Type) {
        case GameMessageType::RESET_ALPHABET: ResetAlphabet(message.IntValue); break;
        case GameMessageType::PLAY: Play(); break;
        default: break;
    }
}

void PlayHandler::ResetAlphabet(int index) {
    auto& settings = Settings::get();
    settings.iCollectPointCountInAlph = 0;
    for (auto* star : {&m_Start_1_On, &m_Start_2_On, &m_Start_3_On, &m_Start_1_On_Free, &m_Start_2_On_Free,
                       &m_Start_3_On_Free})
        Show(*star, false);
    Util::Log(" <<<<<------ iIntValue ---------->>>>> : " + std::to_string(index));
    // With -1 only the collected count and the stars are cleared; the visible dots and
    // iMaxPointInAlph stay from the last letter.
    if (index == -1) return;

    const auto& sets = settings.isCapLockOn ? arrAlphPoints : arrSmallAlphPoints;
    // Checked before anything changes, so a bad index leaves the dots as they were.
    if (index < 0 || static_cast<size_t>(index) >= sets.size())
        throw engine::IndexOutOfRangeError("no dot set " + std::to_string(index) + " among " +
                                           std::to_string(sets.size()) +
                                           (settings.isCapLockOn ? " capital" : " small") + " letters");
    // Both lists are hidden, not just the chosen one, because isCapLockOn may have changed since
    // the last reset.
    for (const auto* list : {&arrAlphPoints, &arrSmallAlphPoints})
        for (const auto& set : *list)
            if (auto* o = set.get()) o->SetActive(false);

    // The set must be activated before its sprites are gathered, since the filter drops those
    // inactive in the hierarchy. A null entry leaves the list empty and the maximum 0.
    std::vector<ui::Sprite*> dots;
    if (auto* entry = sets[static_cast<size_t>(index)].get()) {
        entry->SetActive(true);
        for (auto* s : entry->GetComponentsInChildren<ui::Sprite>())
            if (s->gameObject()->activeInHierarchy()) dots.push_back(s);
    }
    settings.iMaxPointInAlph = static_cast<int>(dots.size());
    Util::Log(" <<<<<------ Length ---------->>>>> : " + std::to_string(dots.size()));
    // Hidden dots are made transparent, not inactive, so they still count towards the maximum.
    const float alpha = settings.isShowDotsLine ? 1.0f : 0.0f;
    for (auto* s : dots) s->color(engine::Color{1, 1, 1, alpha});
}

void PlayHandler::Play() {
    auto& settings = Settings::get();
    settings.iCollectPointCountInAlph += 1;
    if (settings.iMaxPointInAlph == 0) return;  // a letter without dots earns no star
    const float share = static_cast<float>(settings.iCollectPointCountInAlph) /
                        static_cast<float>(settings.iMaxPointInAlph) * 100.0f;
    // The fraction is cut off before the bands are tested. With 7 dots, 3 collected give 42 and
    // light the first pair, 4 give 57 and stay in that band, 5 give 71 for the second pair, 6 give
    // 85 and match no band, and 7 give 100 for the third.
    const int p = static_cast<int>(share);
    Util::Log(" <<<<<------ iPerValue ---------->>>>> : " + std::to_string(p));
    if (p >= 40 && p <= 59) {
        LightStar(m_Start_1_On, m_Start_1_On_Free, " <<<<<------ 1 Star ---------->>>>> ");
    } else if (p >= 60 && p <= 79) {
        LightStar(m_Start_2_On, m_Start_2_On_Free, " <<<<<------ 2 Star ---------->>>>> ");
    } else if (p >= 95 && p <= 100) {
        if (LightStar(m_Start_3_On, m_Start_3_On_Free, " <<<<<------ 3 Star ---------->>>>> "))
            settings.isGotThreeStars(true);
    }
}

bool PlayHandler::LightStar(const engine::Handle<ui::Sprite>& a, const engine::Handle<ui::Sprite>& b,
                            const char* logLine) {
    // Stops the burst from repeating while further dots fall in the same band; one pair member not
    // shown is enough to light both again.
    if (ShownInScene(a) && ShownInScene(b)) return false;
    Util::Log(logLine);
    Show(a, true);
    Show(b, true);
    for (const auto* s : {&a, &b})
        if (auto* sprite = s->get()) ParticalEffect(sprite->gameObject());
    return true;
}

void PlayHandler::ParticalEffect(engine::GameObject* go) {
    if (!go || !engine::Templates::Has(STARS_TEMPLATE)) return;
    auto* fx = engine::Templates::Instantiate(STARS_TEMPLATE, go->parent());
    if (!fx) return;
    fx->name(STARS_NAME);
    if (fx->parent() != go->parent()) fx->SetParent(go->parent());
    // Set after the parent, because these are local coordinates: x is taken from the star, its
    // sibling, while y and z are fixed.
    fx->localPosition({go->localPosition().x + 6, 12, -100});
    fx->localScale({1, 1, 1});
    engine::Engine::Get().Destroy(fx, STARS_LIFETIME);
}

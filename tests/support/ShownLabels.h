#pragma once
// Every label a screen shows, measured from the offscreen picture: the frame drawn, then drawn
// once more without that label; the pixels that differ are its text. Their contrast against what
// lies behind them (with the formula of the web's accessibility guidelines), whether they lie on
// the label's plate, and whether its letters are in its font.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace testsupport {

constexpr double kMinimumContrast = 4.5;
// A symbol (a row of stars, of dots) is read as a shape, as a control's graphic is.
constexpr double kSymbolContrast = 3.0;

// Whether the text is only stars, dots, rings and spaces.
inline bool IsSymbols(const std::string& text) {
    static const std::string kSymbols[] = {"\u2605", "\u2606", "\u2022", "\u25CB", " "};
    if (text.empty()) return false;
    for (size_t at = 0; at < text.size();) {
        size_t was = at;
        for (const auto& s : kSymbols)
            if (text.compare(at, s.size(), s) == 0) {
                at += s.size();
                break;
            }
        if (at == was) return false;
    }
    return true;
}

inline double Linear(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double Luminance(const std::array<uint8_t, 4>& p) {
    return 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]);
}
inline double Contrast(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
inline int Difference(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

struct Measured {
    std::string label;       // "object: shown text"
    std::string text;        // as shown
    int pixels = 0;          // pixels the text changes
    double contrast = 0;     // of the glyphs' cores against the same pixels without the text
    bool onItsPlate = true;  // the text lies inside its plate (PlateOf), where it has one
    std::string where;       // the text's pixels and the plate, where it is not on it
};

// The sprite of the label's object or its nearest ancestor that its box stands on; a caption
// beside its button has none.
inline const ui::Sprite* PlateOf(const ui::Label& label) {
    const auto box = label.ScreenBounds();
    if (!box) return nullptr;
    const float cx = box->left + box->width / 2, cy = box->top + box->height / 2;
    for (const engine::GameObject* o = label.gameObject(); o; o = o->parent())
        if (auto* s = o->GetComponent<ui::Sprite>(); s && s->enabled() && !s->spriteName().empty()) {
            const auto p = s->ScreenBounds();
            if (p && cx >= p->left && cx <= p->left + p->width && cy >= p->top && cy <= p->top + p->height) return s;
        }
    return nullptr;
}

// Words under a sheet over the whole screen (a dialog's shade, the open menu's overlay, a
// full-screen advert) are out of use and not measured, nor those off the screen (the closed menu
// waits beside it).
inline std::vector<Measured> MeasureLabels(engine::Engine& engine, render::Offscreen& offscreen) {
    const float sw = static_cast<float>(engine.screenWidth()), sh = static_cast<float>(engine.screenHeight());
    int shadeDepth = std::numeric_limits<int>::min();
    engine.ForEachObject([&](engine::GameObject* o) {
        if (o->IsDestroyRequested() || !o->activeInHierarchy()) return;
        auto* s = o->GetComponent<ui::Sprite>();
        const auto box = s && s->FinalAlpha() > 0.01f ? s->ScreenBounds() : std::nullopt;
        if (box && box->left <= 1 && box->top <= 1 && box->left + box->width >= sw - 1 &&
            box->top + box->height >= sh - 1)
            shadeDepth = std::max(shadeDepth, s->depth());
    });
    std::vector<ui::Label*> labels;
    engine.ForEachObject([&](engine::GameObject* o) {
        if (o->IsDestroyRequested() || !o->activeInHierarchy()) return;
        auto* l = o->GetComponent<ui::Label>();
        if (l && l->depth() < shadeDepth) return;
        if (!l || !l->enabled() || l->shown().empty() || l->FinalAlpha() <= 0.01f) return;
        const auto box = l->ScreenBounds();
        const float cx = box ? box->left + box->width / 2 : -1, cy = box ? box->top + box->height / 2 : -1;
        if (cx >= 0 && cy >= 0 && cx < sw && cy < sh) labels.push_back(l);
    });
    const render::Image with = offscreen.Capture(engine);
    std::vector<Measured> out;
    for (auto* l : labels) {
        const float alpha = l->alpha();
        l->alpha(0);
        const render::Image without = offscreen.Capture(engine);
        l->alpha(alpha);
        const auto box = *l->ScreenBounds();
        Measured m;
        m.label = l->gameObject()->name() + ": " + l->shown();
        m.text = l->shown();
        // Wrapped text may stand above and below its box.
        const int x0 = std::max(0, static_cast<int>(box.left) - 4);
        const int x1 = std::min(with.width - 1, static_cast<int>(box.left + box.width) + 4);
        const int y0 = std::max(0, static_cast<int>(box.top - box.height / 2) - 4);
        const int y1 = std::min(with.height - 1, static_cast<int>(box.top + box.height * 1.5f) + 4);
        int most = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) most = std::max(most, Difference(with.At(x, y), without.At(x, y)));
        std::vector<double> cores;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int d = Difference(with.At(x, y), without.At(x, y));
                if (d <= 16) continue;
                ++m.pixels;
                left = std::min(left, static_cast<float>(x));
                right = std::max(right, static_cast<float>(x));
                top = std::min(top, static_cast<float>(y));
                bottom = std::max(bottom, static_cast<float>(y));
                // The glyphs' cores, where the text covers its pixel whole.
                if (d >= most * 7 / 10) cores.push_back(Contrast(with.At(x, y), without.At(x, y)));
            }
        if (!cores.empty()) {
            std::sort(cores.begin(), cores.end());
            m.contrast = cores[cores.size() / 10];
        }
        if (const auto* plate = PlateOf(*l); plate && m.pixels > 0) {
            const auto p = *plate->ScreenBounds();
            m.onItsPlate = left >= p.left - 1 && right <= p.left + p.width + 1 && top >= p.top - 1 &&
                           bottom <= p.top + p.height + 1;
            if (!m.onItsPlate)
                m.where = "text [" + std::to_string(static_cast<int>(left)) + ", " +
                          std::to_string(static_cast<int>(top)) + " .. " + std::to_string(static_cast<int>(right)) +
                          ", " + std::to_string(static_cast<int>(bottom)) + "] on " + plate->gameObject()->name() +
                          " [" + std::to_string(static_cast<int>(p.left)) + ", " +
                          std::to_string(static_cast<int>(p.top)) + " .. " +
                          std::to_string(static_cast<int>(p.left + p.width)) + ", " +
                          std::to_string(static_cast<int>(p.top + p.height)) + "]";
        }
        out.push_back(m);
    }
    return out;
}

}  // namespace testsupport

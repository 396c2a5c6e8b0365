#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/PlatformLog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"

namespace render {
namespace {
std::mutex g_layerMutex;
std::map<std::string, int>& LayerDepths() {
    static std::map<std::string, int> depths{{"Default", 0}, {"foreground", 20}};
    return depths;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(engine::Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// The software renderer that paints one target camera's view into its texture's pixels.
struct SceneRenderer::Target {
    std::weak_ptr<const engine::Component> owner;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    bool seen = false;

    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target() {
        scene.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), art_(renderer), text_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        targetsWork_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

SceneRenderer::~SceneRenderer() { Forget(); }

void SceneRenderer::Forget() {
    for (auto& r : runs_)
        if (r.target) SDL_DestroyTexture(r.target);
    runs_.clear();
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    art_.Forget();
    text_.Forget();
    targets_.clear();
}

void SceneRenderer::SortingLayerDepth(const std::string& layer, int depth) {
    std::lock_guard lock(g_layerMutex);
    LayerDepths()[layer] = depth;
}

int SceneRenderer::SortingLayerDepth(const std::string& layer) {
    std::lock_guard lock(g_layerMutex);
    auto it = LayerDepths().find(layer);
    return it == LayerDepths().end() ? 0 : it->second;
}

void SceneRenderer::Collect(engine::GameObject* object, std::vector<Item>& items) {
    if (!object->activeSelf() || object->IsDestroyed()) return;
    for (const auto& c : object->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* cam = dynamic_cast<const engine::Camera*>(c.get())) {
            (cam->targetTexture() ? targetCameras_ : cameras_).push_back(cam);
        } else if (!((view_.layers >> (object->layer() & 31)) & 1u)) {
            continue;
        } else if (auto* w = dynamic_cast<const ui::Widget*>(c.get())) {
            items.push_back({c.get(), w, nullptr, w->depth(), 0, items.size()});
        } else if (auto* l = dynamic_cast<const engine::LineRenderer*>(c.get())) {
            items.push_back({c.get(), nullptr, l, SortingLayerDepth(l->sortingLayerName()), l->sortingOrder(),
                             items.size()});
        }
    }
    auto kids = object->children();
    for (const auto& k : kids) Collect(k.get(), items);
}

const engine::Camera* SceneRenderer::CameraFor(int layer) {
    if (auto it = cameraOfLayer_.find(layer); it != cameraOfLayer_.end()) return it->second;
    // As engine::Camera::ForLayer: the highest depth wins, the first found on a tie.
    const engine::Camera* best = nullptr;
    for (const auto* cam : cameras_)
        if (cam->RendersLayer(layer) && (!best || cam->depth() > best->depth())) best = cam;
    cameraOfLayer_[layer] = best;
    return best;
}

void SceneRenderer::Draw(engine::Engine& engine) {
    view_ = View{};
    DrawView(engine);
}

void SceneRenderer::DrawView(engine::Engine& engine) {
    stats_ = {};
    cameras_.clear();
    targetCameras_.clear();
    cameraOfLayer_.clear();
    std::vector<Item> items;
    for (const auto& c : engine.sceneRoot()->children()) Collect(c.get(), items);
    for (const auto& c : engine.persistentRoot()->children()) Collect(c.get(), items);

    const engine::Camera* clearing = nullptr;
    for (const auto* cam : cameras_)
        if (cam->clearsScreen() && (!clearing || cam->depth() < clearing->depth())) clearing = cam;
    const SDL_Color screenClear = clearing ? ToSdl(clearing->backgroundColor()) : SDL_Color{0, 0, 0, 255};
    const SDL_Color bg = view_.clear ? ToSdl(*view_.clear) : screenClear;

    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });

    for (auto& [key, l] : lines_) l.seen = l.borrowed = false;
    for (auto& [key, t] : textures_) t.seen = false;
    // Lines first, so painted cameras can draw this frame's triangles of them.
    std::vector<LineCache*> prepared(items.size(), nullptr);
    if (!source_)
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            const auto* cam = item.line ? CameraFor(item.component->gameObject()->layer()) : nullptr;
            if (!cam) continue;
            LineCache& cache = CacheOf(*item.line);
            const Placement p = PlacementOf(*item.line, *cam);
            if (OnPicture(*item.line, cache, p)) prepared[i] = &UpdateLine(*item.line, cache, p);
        }
    if (view_.paintTargets) PaintTargets(engine, items, screenClear);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    std::vector<LineCache*> run;
    size_t runIndex = 0;
    auto flush = [&] {
        if (run.empty()) return;
        DrawRun(runIndex++, run);
        run.clear();
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto* cam = CameraFor(item.component->gameObject()->layer());
        if (!cam) continue;
        ++stats_.items;
        if (item.line && source_) {
            DrawBorrowed(*item.line);
        } else if (item.line) {
            if (prepared[i]) run.push_back(prepared[i]);
        } else {
            flush();
            DrawWidget(*item.widget, *cam);
        }
    }
    flush();

    // Forget what is no longer in the scene.
    std::erase_if(lines_, [](const auto& kv) { return !kv.second.seen; });
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.seen) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    while (runs_.size() > runIndex) {
        if (runs_.back().target) SDL_DestroyTexture(runs_.back().target);
        runs_.pop_back();
    }
    text_.Sweep();
}

void SceneRenderer::BuildPoints(const engine::LineRenderer& line, LineCache& cache, size_t from) {
    const auto& pos = line.positions();
    const Placement& p = cache.placement;
    const float w = static_cast<float>(p.screenW), h = static_cast<float>(p.screenH);
    const bool uniform = p.startWidth == p.endWidth && p.startColor == p.endColor;
    const engine::Color tint = line.material() ? line.material()->color : engine::Color{1, 1, 1, 1};
    // Widths and colours run from start to end along the line's length.
    std::vector<float> along;
    float total = 0;
    if (!uniform) {
        along.resize(pos.size(), 0);
        for (size_t i = 1; i < pos.size(); ++i) {
            const auto d = pos[i] - pos[i - 1];
            total += std::sqrt(d.x * d.x + d.y * d.y);
            along[i] = total;
        }
    }
    cache.points.resize(from);
    if (from == 0) {
        cache.left = cache.top = 0;
        cache.right = cache.bottom = -1;
        cache.opaque = true;
    }
    for (size_t i = from; i < pos.size(); ++i) {
        const engine::Vec3 world = line.useWorldSpace() ? pos[i] : p.local.Apply(pos[i]);
        const float t = uniform || total <= 0 ? 0.0f : along[i] / total;
        const float width = p.startWidth + (p.endWidth - p.startWidth) * t;
        StrokeMesh::Point pt;
        pt.x = (w / 2.0f + (world.x - p.camX) * p.ppu) * p.view.scale + p.view.x;
        pt.y = (h / 2.0f - (world.y - p.camY) * p.ppu) * p.view.scale + p.view.y;
        pt.halfWidth = std::max(0.5f, width * p.ppu * p.view.scale / 2.0f);
        pt.color = ToSdl(Times(Lerp(p.startColor, p.endColor, t), tint));
        cache.opaque = cache.opaque && pt.color.a == 255;
        if (cache.points.empty()) {
            cache.left = cache.right = pt.x;
            cache.top = cache.bottom = pt.y;
        }
        cache.left = std::min(cache.left, pt.x - pt.halfWidth);
        cache.right = std::max(cache.right, pt.x + pt.halfWidth);
        cache.top = std::min(cache.top, pt.y - pt.halfWidth);
        cache.bottom = std::max(cache.bottom, pt.y + pt.halfWidth);
        cache.points.push_back(pt);
    }
}

SceneRenderer::Placement SceneRenderer::PlacementOf(const engine::LineRenderer& line,
                                                    const engine::Camera& camera) const {
    auto& e = engine::Engine::Get();
    Placement p;
    p.view = view_;
    p.camera = &camera;
    const auto camPos = camera.gameObject()->position();
    p.camX = camPos.x;
    p.camY = camPos.y;
    p.ppu = camera.PixelsPerUnit();
    p.screenW = e.screenWidth();
    p.screenH = e.screenHeight();
    if (!line.useWorldSpace()) p.local = line.gameObject()->LocalToWorld();
    p.startWidth = line.startWidth();
    p.endWidth = line.endWidth();
    p.startColor = line.startColor();
    p.endColor = line.endColor();
    return p;
}

SceneRenderer::LineCache& SceneRenderer::CacheOf(const engine::LineRenderer& line) {
    LineCache& c = lines_[&line];
    if (c.owner.expired() || c.owner.lock().get() != &line) {  // new, or a new line at an old address
        c = LineCache{};
        c.owner = line.weak_from_this();
        c.serial = nextSerial_++;
        c.version = 0;
    }
    c.seen = true;
    c.change = LineCache::Change::None;
    return c;
}

bool SceneRenderer::OnPicture(const engine::LineRenderer& line, LineCache& c, const Placement& p) const {
    const auto& pos = line.positions();
    if (pos.empty()) return true;
    if (c.boundsVersion != line.version() || c.boundsVersion == 0) {
        c.low = c.high = pos[0];
        for (const auto& v : pos) {
            c.low = {std::min(c.low.x, v.x), std::min(c.low.y, v.y), 0};
            c.high = {std::max(c.high.x, v.x), std::max(c.high.y, v.y), 0};
        }
        c.boundsVersion = line.version();
    }
    engine::Vec3 a = c.low, b = c.high;
    if (!line.useWorldSpace()) {
        a = p.local.Apply(a);
        b = p.local.Apply(b);
    }
    auto sx = [&](float x) { return (static_cast<float>(p.screenW) / 2.0f + (x - p.camX) * p.ppu) * p.view.scale + p.view.x; };
    auto sy = [&](float y) { return (static_cast<float>(p.screenH) / 2.0f - (y - p.camY) * p.ppu) * p.view.scale + p.view.y; };
    const float margin = std::max(p.startWidth, p.endWidth) * p.ppu * p.view.scale / 2.0f + 2.0f;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float x0 = std::min(sx(a.x), sx(b.x)) - margin, x1 = std::max(sx(a.x), sx(b.x)) + margin;
    const float y0 = std::min(sy(a.y), sy(b.y)) - margin, y1 = std::max(sy(a.y), sy(b.y)) + margin;
    return x1 >= 0 && y1 >= 0 && x0 <= static_cast<float>(w) && y0 <= static_cast<float>(h);
}

SceneRenderer::LineCache& SceneRenderer::UpdateLine(const engine::LineRenderer& line, LineCache& c,
                                                    const Placement& p) {
    const auto& pos = line.positions();
    if (c.version == line.version() && c.placement == p) return c;

    const bool uniform = p.startWidth == p.endWidth && p.startColor == p.endColor;
    const bool samePlacement = c.version != 0 && c.placement == p;
    const size_t old = c.positions.size();
    const bool grown = samePlacement && uniform && pos.size() > old &&
                       std::equal(c.positions.begin(), c.positions.end(), pos.begin());
    c.placement = p;
    c.version = line.version();
    if (grown) {
        // Only the new tail: from the old last point on (its bend and the new end cap), onto
        // the whole line's triangles if they are still held, else alone.
        const size_t first = old == 0 ? 0 : old - 1;
        BuildPoints(line, c, old);
        if (!c.whole) c.mesh.Clear();
        c.grownFrom = c.mesh.mark();
        c.grownPoints = old;
        c.mesh.AppendFrom(c.points, first);
        c.positions.insert(c.positions.end(), pos.begin() + static_cast<std::ptrdiff_t>(old), pos.end());
        c.change = LineCache::Change::Grown;
        ++stats_.linesGrown;
    } else {
        if (samePlacement && c.positions == pos) return c;  // touched, not changed
        BuildPoints(line, c, 0);
        c.mesh = StrokeMesh{};  // made when drawn
        c.whole = false;
        c.grownFrom = {};
        c.positions = pos;
        c.change = LineCache::Change::Rebuilt;
        ++stats_.linesRebuilt;
    }
    return c;
}

const StrokeMesh& SceneRenderer::WholeMesh(LineCache& c) {
    if (c.whole) return c.mesh;
    c.mesh.Clear();
    c.mesh.Reserve(c.points.size());
    if (c.change == LineCache::Change::Grown) {
        // As the layer has it, then this frame's tail: drawing from `grownFrom` stays right.
        c.mesh.AppendFrom(c.points, 0, c.grownPoints);
        c.grownFrom = c.mesh.mark();
        c.mesh.AppendFrom(c.points, c.grownPoints == 0 ? 0 : c.grownPoints - 1);
    } else {
        c.mesh.AppendFrom(c.points, 0);
    }
    c.whole = true;
    ++stats_.meshesMade;
    return c.mesh;
}

void SceneRenderer::DrawMesh(const LineCache& c, const StrokeMesh& mesh, StrokeMesh::Mark from) {
    SDL_SetRenderDrawBlendMode(renderer_, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    mesh.Draw(renderer_, from);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::DrawLine(LineCache& c) {
    DrawMesh(c, WholeMesh(c), {});
    // Hand each line to the renderer on its own, so its queue holds one line's vertices at most.
    SDL_RenderFlush(renderer_);
}

void SceneRenderer::LetGo(const std::vector<LineCache*>& lines) {
    for (auto* l : lines)
        if (!l->borrowed) {
            l->mesh = StrokeMesh{};
            l->whole = false;
        }
}

void SceneRenderer::DrawRun(size_t runIndex, const std::vector<LineCache*>& lines) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!targetsWork_) {  // drawn every frame: the triangles are kept
        for (auto* l : lines) DrawLine(*l);
        ++stats_.runsRedrawn;
        return;
    }
    if (runs_.size() <= runIndex) runs_.resize(runIndex + 1);
    RunCache& r = runs_[runIndex];
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool redraw = false;
    if (!r.target || r.width != w || r.height != h) {
        if (r.target) SDL_DestroyTexture(r.target);
        r.target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        r.width = w;
        r.height = h;
        r.serials.clear();
        redraw = true;
        if (!r.target) {  // no layer textures here: draw straight to the screen from now on
            targetsWork_ = false;
            for (auto* l : lines) DrawLine(*l);
            ++stats_.runsRedrawn;
            return;
        }
        SDL_SetTextureBlendMode(r.target, SDL_BLENDMODE_BLEND);
    }
    // The old run must be a prefix of the new one, unchanged but for growth of its last line.
    size_t keep = r.serials.size();
    if (!redraw) {
        if (keep > lines.size()) {
            redraw = true;
        } else {
            for (size_t i = 0; i < keep && !redraw; ++i) {
                const auto* l = lines[i];
                if (l->serial != r.serials[i]) redraw = true;
                else if (l->change == LineCache::Change::Rebuilt) redraw = true;
                else if (l->change == LineCache::Change::Grown && i + 1 != keep) redraw = true;
            }
        }
    }
    bool any = redraw || keep != lines.size();
    for (size_t i = 0; i < keep && !any; ++i) any = lines[i]->change != LineCache::Change::None;

    if (any) {
        SDL_SetRenderTarget(renderer_, r.target);
        if (redraw) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            for (auto* l : lines) DrawLine(*l);
            ++stats_.runsRedrawn;
        } else {
            if (keep > 0 && lines[keep - 1]->change == LineCache::Change::Grown)
                DrawMesh(*lines[keep - 1], lines[keep - 1]->mesh, lines[keep - 1]->grownFrom);
            for (size_t i = keep; i < lines.size(); ++i) DrawLine(*lines[i]);
            ++stats_.runsExtended;
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        r.serials.clear();
        for (const auto* l : lines) r.serials.push_back(l->serial);
    } else {
        ++stats_.runsReused;
    }
    LetGo(lines);  // they are in the layer now
    SDL_RenderCopy(renderer_, r.target, nullptr, nullptr);
}

void SceneRenderer::DrawTexture(SDL_Texture* tex, const SDL_FRect& dst, engine::Color tint) {
    if (!tex || tint.a <= 0) return;
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

SDL_Texture* SceneRenderer::UploadTexture(const std::shared_ptr<ui::Texture>& texture) {
    const ui::Texture* src = texture.get();
    if (!src || src->width <= 0 || src->height <= 0 ||
        src->rgba.size() < static_cast<size_t>(src->width) * static_cast<size_t>(src->height) * 4)
        return nullptr;
    TextureCache& t = textures_[src];
    t.seen = true;
    if (t.texture && (t.source.lock() != texture || t.version != src->version)) {
        int w = 0, h = 0;
        if (t.source.lock() == texture && SDL_QueryTexture(t.texture, nullptr, nullptr, &w, &h) == 0 &&
            w == src->width && h == src->height && SDL_UpdateTexture(t.texture, nullptr, src->rgba.data(), w * 4) == 0) {
            t.version = src->version;  // new pixels, same size: painted cameras do this every frame
        } else {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
    }
    if (!t.texture) {
        t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, src->width,
                                      src->height);
        if (!t.texture) return nullptr;
        SDL_UpdateTexture(t.texture, nullptr, src->rgba.data(), src->width * 4);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.source = texture;
        t.version = src->version;
    }
    return t.texture;
}

void SceneRenderer::DrawWidget(const ui::Widget& w, const engine::Camera& camera) {
    const float alpha = w.FinalAlpha();
    if (alpha <= 0) return;
    if (dynamic_cast<const ui::Panel*>(&w)) return;
    const auto* o = w.gameObject();
    const auto m = o->LocalToWorld();
    const auto a = camera.WorldToScreenPoint(m.Apply({-w.width() / 2, -w.height() / 2, 0}));
    const auto b = camera.WorldToScreenPoint(m.Apply({w.width() / 2, w.height() / 2, 0}));
    const SDL_FRect box{std::min(a.x, b.x) * view_.scale + view_.x, std::min(a.y, b.y) * view_.scale + view_.y,
                        std::abs(b.x - a.x) * view_.scale, std::abs(b.y - a.y) * view_.scale};
    if (box.w <= 0 || box.h <= 0) return;
    // Wholly off the picture (a menu slid aside): not drawn, so its art is not even painted. A
    // slider's knob may stand out sideways by half the height.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const float knob = dynamic_cast<const ui::Slider*>(&w) ? box.h / 2 : 0.0f;
    if (box.x - knob >= static_cast<float>(outW) || box.x + box.w + knob <= 0 || box.y >= static_cast<float>(outH) ||
        box.y + box.h <= 0)
        return;
    engine::Color tint = w.color();
    tint.a *= alpha;

    if (auto* s = dynamic_cast<const ui::Sprite*>(&w)) {
        if (!s->spriteName().empty()) DrawTexture(art_.Get(s->spriteName()), box, tint);
        return;
    }
    if (auto* t = dynamic_cast<const ui::TextureWidget*>(&w)) {
        const auto& tex = t->mainTexture();
        if (view_.painting && tex.get() == view_.painting) return;
        if (tex && tex->rgba.empty() && !tex->name.empty())
            DrawTexture(art_.Get(tex->name), box, tint);  // a named picture of the art book
        else
            DrawTexture(UploadTexture(tex), box, tint);
        return;
    }
    if (auto* l = dynamic_cast<const ui::Label*>(&w)) {
        const float scale = camera.PixelsPerUnit() * std::abs(m.scale.y) * view_.scale;
        const int px = static_cast<int>(std::lround(static_cast<float>(l->fontSize()) * scale));
        if (l->text().empty() || px <= 0) return;
        const auto text = text_.Get(l->text(), px, static_cast<int>(box.w));
        if (text.texture) {
            const SDL_FRect dst{box.x + (box.w - static_cast<float>(text.width)) / 2,
                                box.y + (box.h - static_cast<float>(text.height)) / 2,
                                static_cast<float>(text.width), static_cast<float>(text.height)};
            DrawTexture(text.texture, dst, tint);
        } else if (!text_.hasFont()) {
            // No font: a bar where the text would be.
            const float bw = std::min(box.w, static_cast<float>(px) * 0.55f * static_cast<float>(l->text().size()));
            const float bh = static_cast<float>(px) * 0.6f;
            DrawTexture(art_.Get("white"), {box.x + (box.w - bw) / 2, box.y + (box.h - bh) / 2, bw, bh},
                        {tint.r, tint.g, tint.b, tint.a * 0.5f});
        }
        return;
    }
    const bool hasSprite = o->GetComponent<ui::Sprite>() != nullptr;
    if (auto* sl = dynamic_cast<const ui::Slider*>(&w)) {
        if (hasSprite) return;
        const float th = box.h * 0.4f;
        const SDL_FRect track{box.x, box.y + (box.h - th) / 2, box.w, th};
        DrawTexture(art_.Get("slider track"), track, {0.85f, 0.85f, 0.88f, tint.a});
        DrawTexture(art_.Get("slider track"), {track.x, track.y, track.w * sl->value(), track.h}, tint);
        const float k = box.h;
        DrawTexture(art_.Get("slider thumb"), {box.x + box.w * sl->value() - k / 2, box.y, k, k}, {1, 1, 1, tint.a});
        return;
    }
    if (auto* tg = dynamic_cast<const ui::Toggle*>(&w)) {
        if (hasSprite) return;
        const engine::Color on{0.25f, 0.75f, 0.35f, tint.a}, off{0.7f, 0.7f, 0.72f, tint.a};
        DrawTexture(art_.Get("slider track"), box, tg->value() ? on : off);
        const float k = box.h;
        DrawTexture(art_.Get("slider thumb"), {tg->value() ? box.x + box.w - k : box.x, box.y, k, k},
                    {1, 1, 1, tint.a});
    }
}

void SceneRenderer::DrawBorrowed(const engine::LineRenderer& line) {
    const auto it = source_->lines_.find(&line);
    if (it == source_->lines_.end() || !it->second.seen) return;
    LineCache& cache = it->second;
    // The picture's rectangle in screen pixels: only triangles that reach into it are drawn.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float x0 = -view_.x / view_.scale, x1 = (static_cast<float>(w) - view_.x) / view_.scale;
    const float y0 = -view_.y / view_.scale, y1 = (static_cast<float>(h) - view_.y) / view_.scale;
    if (cache.right < x0 || cache.left > x1 || cache.bottom < y0 || cache.top > y1) return;
    cache.borrowed = true;  // the screen keeps its triangles while the picture shows it
    const StrokeMesh& mesh = source_->WholeMesh(cache);
    if (mesh.empty()) return;
    const auto& vs = mesh.vertices();
    const auto& is = mesh.indices();
    borrowed_.clear();
    for (size_t t = 0; t + 2 < is.size(); t += 3) {
        const SDL_FPoint& a = vs[static_cast<size_t>(is[t])].position;
        const SDL_FPoint& b = vs[static_cast<size_t>(is[t + 1])].position;
        const SDL_FPoint& c = vs[static_cast<size_t>(is[t + 2])].position;
        if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1 || std::max({a.y, b.y, c.y}) < y0 ||
            std::min({a.y, b.y, c.y}) > y1)
            continue;
        for (size_t k = 0; k < 3; ++k) {
            SDL_Vertex v = vs[static_cast<size_t>(is[t + k])];
            v.position = {v.position.x * view_.scale + view_.x, v.position.y * view_.scale + view_.y};
            borrowed_.push_back(v);
        }
    }
    if (borrowed_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, borrowed_.data(), static_cast<int>(borrowed_.size()), nullptr, 0);
}

void SceneRenderer::PaintTargets(engine::Engine& engine, const std::vector<Item>& items, SDL_Color screenClear) {
    for (auto& [cam, t] : targets_) t->seen = false;
    for (const auto* cam : targetCameras_) {
        const auto& tex = cam->targetTexture();
        const ui::TextureWidget* shown = nullptr;
        const engine::Camera* shownBy = nullptr;
        for (const auto& item : items) {
            const auto* tw = dynamic_cast<const ui::TextureWidget*>(item.widget);
            if (!tw || tw->mainTexture() != tex || tw->FinalAlpha() <= 0) continue;
            if ((shownBy = CameraFor(tw->gameObject()->layer()))) {
                shown = tw;
                break;
            }
        }
        if (!shown) continue;
        const engine::Camera* ref = CameraFor(cam->gameObject()->layer());
        for (int l = 0; l < 32 && !ref; ++l)
            if (cam->RendersLayer(l)) ref = CameraFor(l);
        if (!ref || cam->orthographicSize() <= 0) continue;
        if (tex->width <= 0 || tex->height <= 0) {
            const auto m = shown->gameObject()->LocalToWorld();
            const float ppu = shownBy->PixelsPerUnit();
            tex->width = std::max(1, static_cast<int>(std::lround(shown->width() * std::abs(m.scale.x) * ppu)));
            tex->height = std::max(1, static_cast<int>(std::lround(shown->height() * std::abs(m.scale.y) * ppu)));
        }
        const int w = tex->width, h = tex->height;

        auto& slot = targets_[cam];
        const bool fits = slot && slot->owner.lock().get() == cam &&
                          (!slot->surface || (slot->surface->w == w && slot->surface->h == h));
        if (!fits) {
            slot = std::make_unique<Target>();
            slot->owner = cam->weak_from_this();
            slot->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            slot->sdl = slot->surface ? SDL_CreateSoftwareRenderer(slot->surface) : nullptr;
            if (!slot->sdl) {
                if (slot->surface) SDL_FreeSurface(slot->surface);
                slot->surface = nullptr;
                slot->seen = true;  // kept broken, so the line is written once
                engine::PlatformLog::Write("cannot paint the view of camera '" + cam->gameObject()->name() +
                                           "' into its " + std::to_string(w) + "x" + std::to_string(h) +
                                           " texture: " + SDL_GetError());
                continue;
            }
            slot->scene = std::make_unique<SceneRenderer>(slot->sdl);
            slot->scene->source_ = this;
        }
        slot->seen = true;
        if (!slot->scene) continue;

        const auto centre = ref->WorldToScreenPoint(cam->gameObject()->position());
        View v;
        v.scale = static_cast<float>(h) / (2.0f * cam->orthographicSize() * ref->PixelsPerUnit());
        v.x = static_cast<float>(w) / 2.0f - centre.x * v.scale;
        v.y = static_cast<float>(h) / 2.0f - centre.y * v.scale;
        v.layers = cam->cullingMask();
        v.clear = cam->clearsScreen() ? cam->backgroundColor()
                                      : engine::Color{static_cast<float>(screenClear.r) / 255.0f,
                                                      static_cast<float>(screenClear.g) / 255.0f,
                                                      static_cast<float>(screenClear.b) / 255.0f, 1};
        v.paintTargets = false;
        v.painting = tex.get();
        slot->scene->view_ = v;
        slot->scene->DrawView(engine);
        tex->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        if (SDL_RenderReadPixels(slot->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, tex->rgba.data(), w * 4) == 0)
            ++tex->version;
    }
    std::erase_if(targets_, [](const auto& kv) { return !kv.second->seen; });
}

}  // namespace render
